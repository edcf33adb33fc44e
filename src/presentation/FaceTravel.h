#pragma once
// Turns a projectile's look along the way it is moving, so a comet tail streams behind it and a
// bolt points where it flies, and rolls it about that line (an enemy fireball's spikes tumble).
// Only the look turns: it sits on a child of the projectile, whose trigger sphere never rotates.
// The trail on the same object (a particle emitter) emits only while the projectile moves.
//
// Scene configures: rollDegreesPerSecond (optional).
#include "engine/core/Component.h"

namespace emberwing {

class FaceTravel : public ew::Component {
 public:
  float rollDegreesPerSecond = 0.f;

  void start() override;
  void lateUpdate() override;

 private:
  ew::Vec3 last_{0.f};
  ew::Vec3 heading_{0.f, 0.f, 1.f};
  float roll_ = 0.f;
};

}  // namespace emberwing
