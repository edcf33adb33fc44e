/*
 * Maps one locked flag onto the touch controls' separate cursor visibility and lock.
 */
#include "flight/MouseLock.h"

#include "platform/touch/TouchControls.h"

namespace emberwing {

void MouseLock::setMouseLocked(ew::Engine& engine, bool locked) {
  auto* touch = platform::TouchControls::of(engine);
  if (!touch) return;
  touch->setCursorVisible(!locked);
  // Reads back the visibility set just above, so the order matters.
  touch->setCursorLocked(!touch->cursorVisible());
}

bool MouseLock::MouseLocked(ew::Engine& engine) {
  auto* touch = platform::TouchControls::of(engine);
  return touch && !touch->cursorVisible();
}

}  // namespace emberwing
