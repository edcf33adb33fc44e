#pragma once
// Cursor release for the pause and game-over screens: "locked" hides the cursor and locks it,
// "unlocked" shows it and frees it. Works through the touch-controls package; without one it
// does nothing.
namespace ew {
class Engine;
}

namespace emberwing {

struct MouseLock {
  // Cursor visible exactly when `locked` is false; the lock follows the visibility.
  static void setMouseLocked(ew::Engine& engine, bool locked);
  // True while the cursor is hidden (false without a touch-controls package).
  static bool MouseLocked(ew::Engine& engine);
};

}  // namespace emberwing
