#pragma once
// A pointer that keeps facing the finish. Until it has a target it looks the finish ("Lcom") up
// every frame; the turn starts on the frame after it is found.
//
// Scene configures: arrow (optional).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace emberwing {

class arrowfollow : public ew::Component {
 public:
  ew::Ref<ew::SceneObject> arrow;

  void update() override;
};

}  // namespace emberwing
