#include "hud/EscapeKey.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace emberwing {

void EscapeKey::update() {
  const ew::Input* input = ew::Input::of(engine());
  if (!input || !input->actionDown("Back")) return;
  if (ew::Button* b = object().get<ew::Button>(); b && b->interactable) b->click();
}

}  // namespace emberwing
