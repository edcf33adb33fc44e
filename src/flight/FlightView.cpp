/*
 * Resolves the target and keeps camera and listener enabled once per frame, and does the aiming
 * and following in fixed steps.
 */
#include "flight/FlightView.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "platform/kit/PlayerManager.h"

namespace emberwing {

void FlightView::findTarget() {
  if (Target) return;
  if (auto* pm = engine().findFirst<platform::PlayerManager>()) Target = ew::ref(pm->object());
}

void FlightView::start() { findTarget(); }

void FlightView::update() {
  findTarget();
  if (auto* cam = object().get<ew::Camera>()) cam->setEnabled(true);
  if (auto* listener = object().get<ew::AudioListener>()) listener->setEnabled(true);
}

void FlightView::fixedUpdate() {
  ew::SceneObject* target = Target.get();
  if (!target) return;
  const ew::Transform& t = target->transform();
  ew::Transform& cam = object().transform();
  const float dt = time().fixedDeltaTime;
  cam.lookAt(t.position() + t.forward() * Offset.x, ew::kUp);
  // For a level dragon this settles at one unit back and 0.5 up, so an arm of 10 puts the camera
  // 10 behind and 5 above.
  positionTargetUp = ew::lerp(positionTargetUp, -t.forward() + t.up() * Offset.y, dt * TurnSpeedMult);
  const ew::Vec3 desired = t.position() + positionTargetUp * Offset.z;
  const ew::Vec3 current = cam.position();
  const float distance = glm::length(desired - current);
  // The blend factor grows with distance: in a 0.02 s step, 20 units away closes 4 units, 2 away
  // only 0.04.
  cam.setPosition(ew::lerp(current, desired, dt * distance * FollowSpeedMult));
}

}  // namespace emberwing
