/*
 * Translates between the engine's keys, their script names and SDL scancodes. Names come from a
 * table indexed by the Key value, and scancodes from ranges plus a switch. Both reverse lookups,
 * keyFromName and scancodeOf, search through the forward mapping, so there is no second table to
 * keep in step.
 */
#include "engine/input/Key.h"

#include <SDL2/SDL_scancode.h>

#include <array>
#include <cctype>

namespace ew {

namespace {

// Must follow the order of enum Key entry by entry. A name too few would still compile and leave
// the last key with an empty name.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9", "Up", "Down",
    "Left", "Right", "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Home", "End", "LeftShift", "RightShift", "LeftCtrl",
    "RightCtrl", "LeftAlt", "RightAlt", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter because std::tolower is undefined for negative values, which a plain char may
  // hold for non-ASCII bytes.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string_view keyName(Key k) {
  const int i = int(k);
  // Key::Count and values outside the enum give "?", which keyFromName does not accept back.
  return i >= 0 && i < kKeyCount ? kNames[size_t(i)] : std::string_view("?");
}

std::optional<Key> keyFromName(std::string_view name) {
  for (int i = 0; i < kKeyCount; ++i)
    if (sameText(kNames[size_t(i)], name)) return Key(i);
  return std::nullopt;
}

std::optional<Key> keyFromScancode(int sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return Key(int(Key::A) + sc - SDL_SCANCODE_A);
  // SDL places 0 after 9 while Key places Num0 before Num1, so 0 is handled in the switch. The
  // ranges rely on both sides being consecutive: the scancode of 3 is two past that of 1 and gives
  // Num3.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return Key(int(Key::Num1) + sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return Key(int(Key::F1) + sc - SDL_SCANCODE_F1);
  switch (sc) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Escape;  // the Android back button
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    default: return std::nullopt;
  }
}

// Where several scancodes give one key, the lowest wins: Return yields the main Return key and not
// the keypad's Enter, Escape the keyboard key and not the Android back button. A value with no
// scancode, such as Key::Count, gives 0, SDL's unknown scancode.
int scancodeOf(Key k) {
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
    if (keyFromScancode(sc) == k) return sc;
  return 0;
}

}  // namespace ew
