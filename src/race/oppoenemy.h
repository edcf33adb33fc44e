#pragma once
// An opponent's reaction to a fireball ("firebullet"): the fire effect shows for 3 s, during
// which further hits are ignored; an opponent at 200 or faster loses 150 of its path speed at
// once, and every counted hit gives 50 back 20 s later.
//
// Scene configures: explosionfire (the fire effect, normally inactive), mover (the opponent's
// path mover, on the same object).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/path/PathMover.h"

namespace emberwing {

class oppoenemy : public ew::Component {
 public:
  static constexpr float kSlowFrom = 200.f;
  static constexpr float kSlowBy = 150.f;
  static constexpr float kGiveBack = 50.f;
  static constexpr float kShowFor = 3.f;
  static constexpr float kRecoverAfter = 20.f;

  ew::Ref<ew::SceneObject> explosionfire;
  bool onetimed = false;  // a hit is being shown
  ew::Ref<platform::PathMover> mover;

  void firefalse();  // the effect ends; hits count again
  void activatee();  // 50 of the speed comes back

  void start() override;
  void onTriggerEnter(ew::SceneObject& other) override;
};

}  // namespace emberwing
