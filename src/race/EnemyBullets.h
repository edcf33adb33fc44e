#pragma once
// The turret shot: it flies straight at the player's dragon ("Bullet", looked up every frame) at
// `speed` units per second, turning to face it; touching it costs 2 health once and leaves the
// impact effect. It lives 2 s after its first frame.
//
// Scene configures: speed, spawnlocation (where the impact appears), whattospawn (the impact);
// the template carries a trigger collider.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/math/Math.h"

namespace emberwing {

class EnemyBullets : public ew::Component {
 public:
  static constexpr int kDamage = 2;
  static constexpr float kLifetime = 2.f;
  static constexpr float kTurnRate = 3.f;
  // Within this distance of the dragon a shot that turns away is heard going by.
  static constexpr float kPassRange = 150.f;

  ew::Quat targetrotation{1.f, 0.f, 0.f, 0.f};
  float speed = 0.f;
  bool onetimed = false;  // the hit has been counted
  ew::Ref<ew::SceneObject> spawnlocation;
  ew::Template whattospawn;

  void update() override;
  void onTriggerEnter(ew::SceneObject& other) override;

 private:
  void listenForPass(float distance);
  bool doomed_ = false;
  bool passed_ = false;         // its going-by has been heard
  float closest_ = 1e30f;       // the nearest it came to the dragon
};

}  // namespace emberwing
