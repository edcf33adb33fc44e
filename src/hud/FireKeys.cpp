#include "hud/FireKeys.h"

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "race/firebtn.h"

namespace emberwing {

void FireKeys::update() {
  const ew::Input* in = ew::Input::of(engine());
  firebtn* fire = control.get();
  if (!in || !fire) return;
  if (in->keyDown(ew::Key::Space) || in->keyDown(ew::Key::LeftCtrl) || in->controllerButtonDown(SDL_CONTROLLER_BUTTON_A)) fire->fire();
}

}  // namespace emberwing
