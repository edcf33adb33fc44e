#pragma once
// The dragon hull: health, contacts with the course, and the recovery after an obstacle hit.
//
//   solid "Hurdles" contact  -6 health, lifted 15, controls off, hanging kinematic; on the next
//                            per-frame step slow motion (time scale 0.5 x 15 x frame time);
//                            0.5 s of game time later ChangePosition moves it 300 back along z,
//                            level; 0.7 s after that enablecontrol gives control back
//   "Hurdles" trigger        fails the level (Lfail)      } only the first of the two counts
//   "Lcom" trigger           completes the level (Lcom)   }
//   "Cam" trigger            extra camera on and time scale 0.5 while inside
//
// Scene configures, on the player's dragon (which carries FlightSystem, PlayerController, the
// kit's PlayerManager, a RigidBody and an AudioSource, here or on a parent): Health (the health
// bar), spawnlocation and whattospawn (the hit effect and where it appears), DragoMesh (the
// model whose Animator plays the recovery), Camera (the extra camera object of "Cam" zones),
// Btn (failure sound), camerbtn (the two view objects the view toggle alternates).
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/Slider.h"

namespace ew {
class SceneObject;
class Animator;
class RigidBody;
}  // namespace ew

namespace emberwing {

class GameBehaviour : public ew::Component {
 public:
  static constexpr int kObstacleDamage = 6;
  static constexpr float kLift = 15.f;
  static constexpr float kThrowBack = 300.f;

  ew::Ref<ew::Slider> Health;
  ew::Ref<ew::SceneObject> spawnlocation;
  ew::Template whattospawn;
  ew::Ref<ew::SceneObject> DragoMesh;
  bool drag = false;  // an obstacle contact happened; the next frame starts the slow motion
  ew::Ref<ew::SceneObject> Camera;
  ew::ClipPtr Btn;
  bool onetime = false;  // a finish or a trigger fail was reported
  std::vector<ew::Ref<ew::SceneObject>> camerbtn;
  // Where the throw-back may put the dragon down: given the spot 300 back, a spot clear of the
  // course's solids inside the course (set by the level start; unset: the spot as asked).
  std::function<ew::Vec3(const ew::Vec3&)> recoverySpot;
  std::function<void()> finished;  // called as the dragon crosses the finish (the race clock stops)

  void ChangePosition();  // the throw-back, 0.5 s into the slow motion
  void enablecontrol();   // control returns, 0.7 s after ChangePosition

  void start() override;
  void update() override;
  void onCollisionBegin(ew::SceneObject& other) override;
  void onTriggerEnter(ew::SceneObject& other) override;
  void onTriggerExit(ew::SceneObject& other) override;

 private:
  void viewToggle();
  void setControls(bool on);
  void setModelAnimator(bool on);
  ew::RigidBody* body() const;
  void playFailSound();
};

}  // namespace emberwing
