#pragma once
// Circles its object (position and facing together) about the world's up axis through Target by
// rotationangle degrees every frame, so the orbit follows the frame rate and goes on at time scale 0.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace emberwing {

class Cameramove : public ew::Component {
 public:
  ew::Ref<ew::SceneObject> Target;
  float rotationangle = 0.5f;
  void update() override;
};

}  // namespace emberwing
