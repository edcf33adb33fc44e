/*
 * Turns the rigid body's speed, whatever its direction, into the slider's value and fill colour on
 * each update.
 */
#include "hud/SpeedGauge.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Slider.h"

namespace emberwing {

namespace {
constexpr ew::Vec4 kCool{1.f, 0.9f, 0.35f, 1.f}, kHot{1.f, 0.35f, 0.1f, 1.f};  // yellow to ember
}

void SpeedGauge::start() { body_ = ew::ref(object().get<ew::RigidBody>()); }

void SpeedGauge::update() {
  ew::Slider* s = bar.get();
  const ew::RigidBody* b = body_.get();
  if (!s || !b || fullSpeed <= 0.f) return;
  // With fullSpeed at 1700, a speed of 850 gives 0.5 and 2000 is held at 1.
  const float share = std::clamp(glm::length(b->velocity()) / fullSpeed, 0.f, 1.f);
  s->setValue(share);
  s->fillColor = glm::mix(kCool, kHot, share);
}

}  // namespace emberwing
