#include "engine/ui/BackKey.h"

#include <SDL2/SDL_gamecontroller.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace ew {

void BackKey::update() {
  const Input* in = Input::of(engine());
  Button* b = back.get();
  if (!in || !b || !(in->actionDown("Back") || in->controllerButtonDown(SDL_CONTROLLER_BUTTON_B))) return;
  b->click();  // does nothing while the button is hidden or not interactable
}

}  // namespace ew
