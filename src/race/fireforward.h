#pragma once
// The player's fireball. It races ahead along world +z by 60 units a frame while every opponent
// is at least 1152 away; once armed (1.5 s after launch) it steps 50 units toward each opponent
// within 1150, in the order dragon1, dragon2, dragon3. It burns out after 6 s and ends at once
// on touching an opponent ("oppo") or an obstacle ("Hurdles"), armed or not. Its steps are per
// rendered frame, not per second.
//
// Scene configures: the template carries a trigger collider and the tag "firebullet".
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace emberwing {

class fireforward : public ew::Component {
 public:
  static constexpr float kHomingRange = 1150.f;
  static constexpr float kClearAhead = 1152.f;  // all targets this far: the fireball flies on
  static constexpr float kHomingStep = 50.f;
  static constexpr float kForwardStep = 60.f;
  static constexpr float kArmDelay = 1.5f;
  static constexpr float kLifetime = 6.f;

  float distanceBetweenObjects = 0.f;   // to "dragon1"
  float distanceBetweenObjects1 = 0.f;  // to "dragon2"
  float distanceBetweenObjects2 = 0.f;  // to "dragon3"
  ew::Ref<ew::SceneObject> obj1, obj2, obj3;
  bool onee = false;  // armed: homing allowed

  void missiless();  // arms the fireball
  void diss();       // burns it out

  void start() override;
  void update() override;
  void onTriggerEnter(ew::SceneObject& other) override;

 private:
  void seek(ew::Ref<ew::SceneObject>& target, const char* tag, float& distance);
};

}  // namespace emberwing
