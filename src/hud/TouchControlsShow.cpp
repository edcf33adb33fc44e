/*
 * Follows the input device last used and sets the hidden flag of the added widgets to match.
 */
#include "hud/TouchControlsShow.h"

#include "engine/input/Input.h"

namespace emberwing {

void TouchControlsShow::update() {
  const ew::Input* input = ew::Input::of(engine());
  if (!input) return;
  switch (input->lastDevice()) {
    case ew::InputDevice::Keyboard:
    case ew::InputDevice::Controller: show(false); break;
    case ew::InputDevice::Pointer: show(true); break;
    case ew::InputDevice::None: break;  // nothing used yet: as built (shown)
  }
}

void TouchControlsShow::show(bool on) {
  // Flags are written only on a change, so a widget added while the controls are hidden keeps its
  // own until then.
  if (on == shown_) return;
  shown_ = on;
  for (const auto& r : controls_)
    if (ew::Widget* w = r.get()) w->hidden = !on;
}

}  // namespace emberwing
