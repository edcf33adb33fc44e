#pragma once
// The player's dragon's reaction to a fireball ("firebullet"): 2 health and the fire effect for
// 1 s, during which further fireballs are ignored.
//
// Scene configures: explosionfire (the fire effect on the dragon, normally inactive).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace emberwing {

class oppoplayer : public ew::Component {
 public:
  static constexpr int kDamage = 2;
  static constexpr float kShowFor = 1.f;

  ew::Ref<ew::SceneObject> explosionfire;
  bool onetimed = false;

  void firefalse();

  void start() override;
  void onTriggerEnter(ew::SceneObject& other) override;
};

}  // namespace emberwing
