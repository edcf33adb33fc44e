#pragma once
// Turns what it sits on toward the player's dragon ("Bullet"), smoothly, while the dragon is
// within `range`: a launcher's mouth tracks the dragon its fireballs chase. It only turns a drawn
// model; where a shot leaves from and where it flies are the launcher's own business.
//
// Scene configures: turnRate (per second, the share of the way turned), range.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace emberwing {

class AimAtPlayer : public ew::Component {
 public:
  float turnRate = 3.f;
  float range = 6000.f;

  void start() override;
  void lateUpdate() override;

 private:
  ew::Ref<ew::SceneObject> player_;
};

}  // namespace emberwing
