#pragma once
// Keyboard keys the engine knows, by physical position (SDL scancodes), and their script names.
#include <optional>
#include <string>
#include <string_view>

namespace ew {

enum class Key {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Up, Down, Left, Right,
  Space, Return, Escape, Tab, Backspace, Delete, Home, End,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

inline constexpr int kKeyCount = int(Key::Count);

// "A", "Num0", "Up", "Space", "LeftCtrl", "F11"...
std::string_view keyName(Key k);
// The key with that name (case-insensitive), or nothing.
std::optional<Key> keyFromName(std::string_view name);
// The key at an SDL scancode, or nothing.
std::optional<Key> keyFromScancode(int scancode);
// The SDL scancode of a key (stable across versions of the game: what a stored binding holds).
int scancodeOf(Key k);

}  // namespace ew
