#pragma once
// Holds its object's animator parameter "Speed" at 1 every frame.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

namespace emberwing {

class cobow : public ew::Component {
 public:
  ew::Ref<ew::Animator> anim;
  void start() override;
  void update() override;
};

}  // namespace emberwing
