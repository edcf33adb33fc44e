#pragma once
// The extra camera of the "Cam" zones: watches the dragon in play from its side, slightly ahead,
// so the slow motion shows the dragon passing. The level start hands it the dragon in play.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace emberwing {

class ZoneCamera : public ew::Component {
 public:
  ew::Ref<ew::SceneObject> target;   // the dragon in play
  ew::Vec3 offset{14.f, 4.f, 10.f};  // in the dragon's frame: right, up, ahead
  void lateUpdate() override;
};

}  // namespace emberwing
