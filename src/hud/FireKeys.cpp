/*
 * Calls the control's fire on the frame the action goes down, so holding the key does not repeat
 * it.
 */
#include "hud/FireKeys.h"

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "platform/touch/TouchControls.h"
#include "race/firebtn.h"

namespace emberwing {

void FireKeys::update() {
  const ew::Input* in = ew::Input::of(engine());
  firebtn* fire = control.get();
  if (!in || !fire) return;
  if (in->actionDown(platform::kFireAction)) fire->fire();
}

}  // namespace emberwing
