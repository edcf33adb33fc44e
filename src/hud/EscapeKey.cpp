/*
 * Clicks the button on its own object when "Back" goes down. The static frame and engine marks are
 * shared by all instances, so one press serves one button.
 */
#include "hud/EscapeKey.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace emberwing {

void EscapeKey::update() {
  const ew::Input* input = ew::Input::of(engine());
  if (!input || !input->actionDown("Back") ||
      (pressedFrame_ == time().frameCount && pressedIn_ == &engine()))
    return;
  for (const ew::Ref<ew::SceneObject>& panel : heldBy)
    if (panel && panel->activeInHierarchy()) return;
  ew::Button* b = object().get<ew::Button>();
  if (!b || !b->interactable) return;
  // Recorded before the click, so the press is already taken when the click's effects run.
  pressedFrame_ = time().frameCount;
  pressedIn_ = &engine();
  b->click();
}

}  // namespace emberwing
