/*
 * Takes the dragon over from physics and pilot once begin is called, then moves it by its
 * transform each frame. begin fixes the starting speed and stop point that update works from;
 * until then update does nothing.
 */
#include "flight/FinishGlide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "flight/FlightSystem.h"
#include "flight/PlayerController.h"
#include "platform/kit/PlayerManager.h"
#include "race/DistanceMeasuring.h"

namespace emberwing {

void FinishGlide::begin() {
  if (gliding_) return;
  gliding_ = true;
  ew::SceneObject& d = object();
  if (ew::RigidBody* body = d.get<ew::RigidBody>()) {
    // Read while the body is still dynamic; the glide starts at this speed.
    speed_ = glm::length(body->velocity());
    body->useGravity = false;
    body->isKinematic = true;
  }
  const DistanceMeasuring* meter = d.get<DistanceMeasuring>();
  const ew::SceneObject* finish = meter ? meter->Dest.get() : nullptr;
  stopZ_ = (finish ? finish->transform().position().z : d.transform().position().z) + kRunOut;
  if (ew::SceneObject* box = hitBox.get()) box->setActive(false);
  controlsOff();
  engine().setTimeScale(1.f);  // a boost or a slow-motion zone ends with the race
}

void FinishGlide::controlsOff() {
  ew::SceneObject& d = object();
  if (auto* f = d.get<FlightSystem>()) f->setEnabled(false);
  if (auto* p = d.get<PlayerController>()) p->setEnabled(false);
  if (auto* m = d.get<platform::PlayerManager>()) m->setEnabled(false);
}

void FinishGlide::update() {
  if (!gliding_) return;
  controlsOff();  // a recovery under way would hand them back
  const float dt = time().deltaTime;
  ew::Transform& t = object().transform();
  ew::Vec3 p = t.position();
  const float room = std::max(0.f, stopZ_ - p.z);
  // The second bound shrinks with the room left, so the glide cannot overrun stopZ_: at 1400 units
  // it allows about 1167 per second, at 0 nothing. Slower entries just decay, 300 per second
  // covering about 360 units.
  speed_ = std::min(speed_ * std::exp(-dt / kSlowing), room / kSlowing);
  p.z += speed_ * dt;
  t.setPosition(p);
  // The weight is 1.5 * dt, leaving about 5% of the tilt after 2 s.
  t.setRotation(ew::lerp(t.rotation(), ew::Quat(1.f, 0.f, 0.f, 0.f), dt / kSettle * 3.f));
}

}  // namespace emberwing
