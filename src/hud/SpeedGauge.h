#pragma once
// The speed bar under the speed read-out: the dragon's speed as a share of its boost speed, the
// fill warming from yellow at cruise to ember orange at full boost. Sits on the dragon.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {
class RigidBody;
class Slider;
}  // namespace ew

namespace emberwing {

class SpeedGauge : public ew::Component {
 public:
  ew::Ref<ew::Slider> bar;
  float fullSpeed = 1700.f;  // the boost speed fills the bar

  void start() override;
  void update() override;

 private:
  ew::Ref<ew::RigidBody> body_;
};

}  // namespace emberwing
