#pragma once
// The flight model of the player's dragon: turns steering rates into motion of its rigid body.
// A speed machine (cruise, four speed bands climbed while the speed-up control is held, and a
// three-second boost that spends one stored "boost") sets the forward speed, the steering gains
// and the wing-beat animation speed.
//
// Each fixed step runs the speed phase, then (with a rigid body on the object) the flight phase:
// the angular rates accumulate into the desired attitude `mainRot`, the body turns toward it and
// its velocity is set along the nose. The player input drives the rates every frame through the
// axis operations.
//
// Scene configures, on the dragon's object (which also carries a RigidBody, an AudioSource, the
// kit's WeaponController and DamageManager): Dragon (the model, with an Animator on it or below),
// BOOST (text showing the stored boosts), BoostBtn (hidden while a boost runs; its button calls
// boostme), Btn (boost sound), and optionally RotationSpeed, DampingTarget, LimitAxisControl,
// FixedX/Y/Z, Mess, DampingVelocity.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/anim/Animator.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "platform/kit/DamageManager.h"
#include "platform/kit/FlightStick.h"
#include "platform/kit/WeaponController.h"

namespace ew {
class SceneObject;
}

namespace emberwing {

// One row of the speed-band table: what a band sets.
struct SpeedBand {
  float animatorSpeed, Speed, SpeedPitch, SpeedRoll, SpeedYaw;
};
// The band that `speedtemporary` selects, or null for the values that change nothing
// (0 or less, exactly 50, 100 or 150, 200 or more).
const SpeedBand* speedBandFor(int speedtemporary);
inline constexpr SpeedBand kCruise{1.0f, 100.f, 4.0f, 5.0f, 2.5f};

class FlightSystem : public ew::Component {
 public:
  static constexpr float kCeiling = 13900.f;  // no climbing above this height
  static constexpr float kBoostSpeed = 1700.f;
  static constexpr float kBoostAnimatorSpeed = 3.5f;
  static constexpr float kBoostTimeScale = 1.5f;
  static constexpr float kBoostSeconds = 3.f;
  static constexpr float kRefillSeconds = 15.f;

  float Speed = 100.f;
  float RotationSpeed = 50.f;
  float SpeedPitch = 2.f;
  float SpeedRoll = 3.f;
  float SpeedYaw = 1.f;
  float DampingTarget = 10.f;
  bool AutoPilot = false;
  float MoveSpeed = 0.f;
  bool SimpleControl = false;
  bool FollowTarget = false;
  ew::Vec3 PositionTarget{0.f};
  ew::Ref<platform::DamageManager> DamageManage;
  ew::Ref<platform::WeaponController> WeaponControl;
  ew::Vec3 positionTarget{0.f};
  ew::Quat mainRot{1.f, 0.f, 0.f, 0.f};
  float roll = 0.f;   // degrees per fixed step
  float pitch = 0.f;  // degrees per fixed step
  float yaw = 0.f;    // degrees per fixed step
  ew::Vec2 LimitAxisControl{0.05f, 5.f};
  bool FixedX = false, FixedY = false, FixedZ = false;
  float Mess = 30.f;
  bool DirectVelocity = true;
  float DampingVelocity = 5.f;
  ew::Ref<ew::SceneObject> Dragon;
  ew::Ref<ew::Animator> Drago;
  bool Boost = false;
  float timer = 5.f;  // counts down only while in 0..3
  ew::Ref<ew::Text> BOOST;
  ew::Ref<ew::SceneObject> BoostBtn;
  ew::ClipPtr Btn;
  int speedtemporary = 0;

  // --- steering, every frame by a pilot (frame time = scaled frame duration)
  // One frame of any pilot's stick: the tilt pitches and turns, both roll axes roll.
  void steer(const platform::Stick& stick);
  void AxisControl(ew::Vec2 axis);    // pitch from axis.y, with the altitude ceiling
  void AxisRotation(ew::Vec2 axis);   // roll from axis.x
  void AxisRotation2(ew::Vec2 axis);  // roll from -axis.x
  void TurnControl(float turn);       // yaw +=
  void TurnControl1(float turn);      // yaw -=
  // Applies the band of `speedtemporary` unless a boost runs.
  void AnimSpeedControl();
  // Spends one stored boost and starts a boost (the boost button).
  void boostme();
  // Stores one boost again, reschedules itself in 15 s, gives a speed kick.
  void speednew();

  void start() override;
  void fixedUpdate() override;
  void update() override;

 private:
  void speedPhase();
  void flightPhase();
  void autopilotStep(float dt, ew::Vec3& targetVelocity);
  void manualStep(float dt, ew::Vec3& targetVelocity);
  void apply(const SpeedBand& band);
  void setAnimatorSpeed(float s);
  void showBoostCount(int n);
};

}  // namespace emberwing
