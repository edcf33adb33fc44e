/*
 * Adds up game time while the button is held and fires through the control each time an interval
 * fills.
 */
#include "race/HeldFire.h"

#include "engine/core/Engine.h"
#include "platform/touch/TouchControls.h"
#include "race/firebtn.h"

namespace emberwing {

void HeldFire::update() {
  const platform::TouchControls* touch = platform::TouchControls::of(engine());
  firebtn* fire = control.get();
  if (!touch || !fire || !touch->buttonHeld("Fire1")) {
    held_ = -1.f;
    return;
  }
  if (held_ < 0.f) {  // the press itself fired through the control
    held_ = 0.f;
    return;
  }
  held_ += time().deltaTime;
  if (held_ < interval) return;
  // Keeps the remainder: 0.41 s against 0.4 carries 0.01 into the next wait.
  held_ -= interval;
  ++repeats_;
  fire->fire();
}

}  // namespace emberwing
