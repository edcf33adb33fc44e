#pragma once
// Small components of the gameplay scene's content.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace emberwing {

// A burst of sparks when spawned; the object removes itself after `lifetime` s of game time.
class HitSpark : public ew::Component {
 public:
  float lifetime = 2.f;
  int sparks = 80;
  void start() override;
};

// The extra camera of the "Cam" zones: watches the dragon in play from its side, slightly ahead,
// so the slow motion shows the dragon passing. The level start hands it the dragon in play.
class ZoneCamera : public ew::Component {
 public:
  ew::Ref<ew::SceneObject> target;   // the dragon in play
  ew::Vec3 offset{14.f, 4.f, 10.f};  // in the dragon's frame: right, up, ahead
  void lateUpdate() override;
};

}  // namespace emberwing
