/*
 * Turns device tilt into steering for the FlightSystem on the same object. Each frame update
 * passes the raw acceleration through the calibration matrix, then through the player's
 * sensitivity and inversion settings, and hands it to steer together with the touch axes. Adjust
 * has to run first: until then baseMatrix is all zeros, so the tilt is zero, and start has frozen
 * time.
 */
#include "flight/PlayerController.h"

#include <glm/gtx/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "flight/FlightSystem.h"
#include "flight/FlightView.h"
#include "platform/touch/TouchControls.h"
#include "state/SettingsSystem.h"

namespace emberwing {

ew::Vec3 PlayerController::rawAcceleration() const {
  const ew::Input* input = ew::Input::of(engine());
  return input ? input->acceleration() : ew::Vec3(0.f);
}

ew::Vec3 PlayerController::AdjustedAccelerometer() const { return glm::mat3(baseMatrix) * rawAcceleration(); }

// The calibrated tilt as the player asked to steer: scaled by the sensitivity, either axis inverted.
ew::Vec3 PlayerController::steeringTilt() const {
  // Sensitivity is a percentage: at 50 with invertTurn set, an x tilt of 0.4 becomes -0.2. The z
  // component passes through unscaled.
  const Settings s = SettingsSystem::current(engine());
  const float scale = float(s.tiltSensitivity) / 100.f;
  ew::Vec3 t = AdjustedAccelerometer();
  t.x *= scale * (s.invertTurn ? -1.f : 1.f);
  t.y *= scale * (s.invertPitch ? -1.f : 1.f);
  return t;
}

void PlayerController::Adjust() {
  baseMatrix = ew::Mat4(1.f);
  const ew::Vec3 a = rawAcceleration();
  // A device reporting no acceleration gives no direction to calibrate to: keep the identity.
  const ew::Quat q = glm::length(a) > 1e-6f ? glm::rotation(ew::Vec3(0.f, 0.f, -1.f), glm::normalize(a)) : ew::Quat(1.f, 0.f, 0.f, 0.f);
  // The rotation q carries (0, 0, -1) onto the measured direction, so its inverse carries that
  // direction back. A device held at (0, -1, 0) during calibration then reads (0, 0, -1), which
  // leaves x and y, the steering axes, at zero.
  baseMatrix = glm::inverse(glm::mat4_cast(q));
  if (ew::SceneObject* p = PanelAdjust.get()) p->setActive(false);
  if (ew::SceneObject* p = GamePlay.get()) p->setActive(true);
  engine().setTimeScale(1.f);
}

void PlayerController::start() {
  engine().setTimeScale(0.f);
  flight = ew::ref(object().get<FlightSystem>());
  if (!View) View = ew::ref(engine().findFirst<FlightView>());  // the level start hands it over
  // Saved before controlStep can overwrite it, so that leaving SimpleControl restores the flight
  // model's own setting.
  if (FlightSystem* f = flight.get()) directVelBack = f->DirectVelocity;
}

void PlayerController::update() {
  FlightSystem* f = flight.get();
  if (f && Active) controlStep(*f);
}

void PlayerController::controlStep(FlightSystem& f) {
  const platform::TouchControls* touch = platform::TouchControls::of(engine());
  const ew::Vec3 tilt = steeringTilt();
  f.SimpleControl = SimpleControl;
  // Without touch controls the two axes read zero and tilt alone steers.
  f.steer({tilt.x, tilt.y, touch ? touch->axis("Horizontal") : 0.f, touch ? touch->axis("Vertical") : 0.f});
  if (SimpleControl) {
    f.DirectVelocity = false;
    f.TurnControl(tilt.x);  // with SimpleControl on, the turn counts twice
  } else {
    f.DirectVelocity = directVelBack;
  }
  weapons(f);
  if (touch && touch->keyDown(ew::Key::C))
    if (FlightView* view = View.get()) view->SwitchCameras();
}

void PlayerController::weapons(FlightSystem& f) {
  const platform::TouchControls* touch = platform::TouchControls::of(engine());
  platform::WeaponController* w = f.WeaponControl.get();
  if (!touch || !w) return;
  if (touch->buttonHeld("Fire1")) w->LaunchWeapon();
  // The selection wraps after the last weapon: with three, it runs 0, 1, 2, 0. With none it
  // returns to 0.
  if (touch->buttonPressed("Fire2")) {
    ++w->CurrentWeapon;
    if (w->CurrentWeapon >= w->weaponCount()) w->CurrentWeapon = 0;
  }
}

}  // namespace emberwing
