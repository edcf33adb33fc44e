/*
 * Turns a pilot's steering into the dragon's rotation and velocity, with a speed counter and a
 * boost setting the gains. steer shapes pitch, roll and yaw each frame; fixedUpdate moves the
 * counter, then folds those rates into mainRot and sets the velocity along the nose. update
 * reapplies the counter's band, consumes hits and ends the boost. While Boost is true both band
 * paths return early, which keeps boostme's Speed in force.
 */
#include "flight/FlightSystem.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "state/GameState.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

namespace {
constexpr SpeedBand kBands[] = {
    {1.5f, 200.f, 4.0f, 5.0f, 2.5f},   // 1..49
    {1.75f, 400.f, 4.5f, 6.0f, 2.8f},  // 51..99
    {2.0f, 500.f, 5.0f, 8.0f, 3.1f},   // 101..149
    {2.5f, 700.f, 5.5f, 9.0f, 3.5f},   // 151..199
};
}  // namespace

// Callers skip a null, so the former gains stay: climbing, 45 selects the first row, 50 leaves it
// in place and 55 selects the second.
const SpeedBand* speedBandFor(int s) {
  if (s >= 1 && s < 50) return &kBands[0];
  if (s > 50 && s < 100) return &kBands[1];
  if (s > 100 && s < 150) return &kBands[2];
  if (s > 150 && s < 200) return &kBands[3];
  return nullptr;
}

void FlightSystem::apply(const SpeedBand& band) {
  setAnimatorSpeed(band.animatorSpeed);
  Speed = band.Speed;
  SpeedPitch = band.SpeedPitch;
  SpeedRoll = band.SpeedRoll;
  SpeedYaw = band.SpeedYaw;
}

void FlightSystem::setAnimatorSpeed(float s) {
  if (ew::Animator* a = Drago.get()) a->speed = s;
}

void FlightSystem::showBoostCount(int n) {
  if (ew::Text* t = BOOST.get()) t->text = std::to_string(n);
}

// --- lifecycle ------------------------------------------------------------------------------

void FlightSystem::start() {
  gameState.FlightSystem.boost = prefInt(engine(), prefkey::boost);
  showBoostCount(gameState.FlightSystem.boost);
  DamageManage = ew::ref(object().get<platform::DamageManager>());
  WeaponControl = ew::ref(object().get<platform::WeaponController>());
  // Starts from the placed attitude; otherwise the first steps would swing the dragon toward the
  // identity rotation.
  mainRot = object().transform().rotation();
  if (auto* body = object().get<ew::RigidBody>()) body->mass = Mess;
  if (ew::SceneObject* model = Dragon.get()) Drago = ew::ref(model->getInChildren<ew::Animator>());
  // Starts the chain: speednew schedules its own next call.
  invoke(&FlightSystem::speednew, 0.f);
}

void FlightSystem::fixedUpdate() {
  speedPhase();
  flightPhase();
}

void FlightSystem::speedPhase() {
  if (Boost) return;  // speedtemporary stays frozen for the whole boost
  if (gameState.racebtnSpeedup.is_Touched) {
    speedtemporary += 5;
    if (speedtemporary >= 1)
      if (const SpeedBand* b = speedBandFor(speedtemporary)) apply(*b);
    // Capped after the band is applied: at 170 a held step looks up 175, still the top row, then
    // returns to 170.
    speedtemporary = std::min(speedtemporary, 170);
    return;
  }
  // Release drops the counter by 25 a step, down to a floor of 20: 170, 145, 120 and so on.
  if (speedtemporary > 20) speedtemporary -= 5;
  speedtemporary -= 20;
  if (speedtemporary < 21) speedtemporary = 20;
  apply(kCruise);
}

void FlightSystem::flightPhase() {
  ew::RigidBody* body = object().get<ew::RigidBody>();
  if (!body) return;
  const float dt = time().fixedDeltaTime;
  ew::Vec3 target{0.f};
  if (AutoPilot)
    autopilotStep(dt, target);
  else
    manualStep(dt, target);
  body->setVelocity(DirectVelocity ? target : ew::lerp(body->velocity(), target, dt * DampingVelocity));
  // TurnControl only adds to yaw, so this decay is what ends a turn once the stick is centred.
  yaw = ew::lerp(yaw, 0.f, dt);
  MoveSpeed = ew::lerp(MoveSpeed, Speed, dt);
  // Read again each step because speednew changes the stored count without updating the text.
  showBoostCount(prefInt(engine(), prefkey::boost));
}

void FlightSystem::autopilotStep(float dt, ew::Vec3& targetVelocity) {
  ew::Transform& t = object().transform();
  if (FollowTarget) {
    positionTarget = ew::lerp(positionTarget, PositionTarget, dt * DampingTarget);
    ew::Vec3 rel = t.inverseTransformPoint(positionTarget);
    const float len = glm::length(rel);
    rel = len > 1e-6f ? rel / len : ew::Vec3(0.f);  // a target on the dragon gives no correction
    const ew::Vec3 toTarget = positionTarget - t.position();
    // With no distance there is no direction to look along, so the last mainRot is kept.
    if (glm::length(toTarget) > 1e-6f) mainRot = ew::lookRotation(toTarget, ew::kUp);
    ew::Quat rot = ew::lerp(t.rotation(), mainRot, dt * RotationSpeed * 0.01f);
    // rel is a unit vector in the dragon's own frame, so the added pitch stays within 2 degrees
    // and the bank within 10.
    t.setRotation(rot * ew::euler(-2.f * rel.y, 0.f, -10.f * rel.x));
  }
  targetVelocity = t.forward() * (Speed + MoveSpeed);
}

void FlightSystem::manualStep(float dt, ew::Vec3& targetVelocity) {
  ew::Transform& t = object().transform();
  // Multiplying on the right applies the rates about the dragon's own axes, and they accumulate
  // each fixed step.
  mainRot = mainRot * ew::euler(pitch, yaw, roll);
  if (SimpleControl) {
    ew::Vec3 e = ew::eulerAngles(mainRot);
    if (FixedX) e.x = 1.f;
    if (FixedY) e.y = 1.f;
    if (FixedZ) e.z = 1.f;
    mainRot = ew::lerp(mainRot, ew::euler(e), dt);
  }
  // Set before forward() is read, so the velocity follows the new nose direction.
  t.setRotation(ew::lerp(t.rotation(), mainRot, dt * RotationSpeed));
  targetVelocity = t.forward() * (Speed + 100.f + MoveSpeed);
}

void FlightSystem::update() {
  MoveSpeed = float(speedtemporary);
  AnimSpeedControl();
  if (gameState.GameBehaviour.hit) {
    gameState.GameBehaviour.hit = false;
    speedtemporary = 20;
  }
  // The resting value 5 lies outside 0..3, so neither test passes until boostme sets 3. On
  // reaching 0 or less, the block below runs once and parks the timer at 5 again.
  if (timer >= 0.f && timer <= kBoostSeconds) timer -= time().deltaTime;
  if (timer <= 0.f) {
    timer = 5.f;
    Boost = false;
    if (ew::SceneObject* b = BoostBtn.get()) b->setActive(true);
    setAnimatorSpeed(2.9f);
    engine().setTimeScale(1.f);
  }
}

// --- operations -----------------------------------------------------------------------------

void FlightSystem::steer(const platform::Stick& s) {
  AxisControl({0.f, s.tiltY});
  AxisRotation({s.roll, 0.f});
  AxisRotation2({s.mirrorRoll, 0.f});
  TurnControl(s.tiltX);
}

// The pitch rate eases toward the clamped tilt times SpeedPitch: with a limit of 5 and a gain of
// 4, at most 20. Positive pitch is nose down.
void FlightSystem::AxisControl(ew::Vec2 axis) {
  const float h = object().transform().position().y;
  const float dt = time().deltaTime;
  const float target = std::clamp(axis.y, -LimitAxisControl.y, LimitAxisControl.y) * SpeedPitch;
  if (h < kCeiling || (h > kCeiling && axis.y > 0.f))
    pitch = ew::lerp(pitch, target, dt);
  else if (h > kCeiling)
    pitch = 0.f;  // at the ceiling the nose may only go down
}

void FlightSystem::AxisRotation(ew::Vec2 axis) {
  roll = ew::lerp(roll, std::clamp(axis.x, -LimitAxisControl.x, LimitAxisControl.x) * SpeedRoll, time().deltaTime);
}

void FlightSystem::AxisRotation2(ew::Vec2 axis) { AxisRotation(ew::Vec2(-axis.x, axis.y)); }

void FlightSystem::TurnControl(float turn) { yaw += time().deltaTime * turn * SpeedYaw; }

void FlightSystem::TurnControl1(float turn) { yaw -= time().deltaTime * turn * SpeedYaw; }

void FlightSystem::AnimSpeedControl() {
  if (Boost) return;
  if (const SpeedBand* b = speedBandFor(speedtemporary)) apply(*b);
}

// Does nothing without a stored boost or on an inactive object. Boost itself is not checked;
// hiding the button is what keeps a player from spending another during the run.
void FlightSystem::boostme() {
  const int stored = prefInt(engine(), prefkey::boost);
  if (stored < 1 || !object().activeInHierarchy()) return;
  setPrefInt(engine(), prefkey::boost, stored - 1);
  showBoostCount(stored - 1);
  Boost = true;
  Speed = kBoostSpeed;
  timer = kBoostSeconds;
  setAnimatorSpeed(kBoostAnimatorSpeed);
  if (ew::SceneObject* b = BoostBtn.get()) b->setActive(false);
  if (auto* source = object().get<ew::AudioSource>(); source && Btn) source->playOneShot(Btn);
  engine().setTimeScale(kBoostTimeScale);
}

// Sets the stored count to 1 whatever it was. The 175 lies above the held cap of 170 and, with the
// control released, falls back to 20 in seven fixed steps.
void FlightSystem::speednew() {
  setPrefInt(engine(), prefkey::boost, 1);
  invoke(&FlightSystem::speednew, kRefillSeconds);
  speedtemporary = 175;
}

}  // namespace emberwing
