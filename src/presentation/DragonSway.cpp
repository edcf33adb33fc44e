#include "presentation/DragonSway.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "presentation/DragonModel.h"

namespace emberwing {

namespace {

// How fast the follow catches up with the turn (per second): the tail tip lags behind the root.
constexpr float kFollow = 6.f, kTipFollow = 3.f;
// Degrees of neck and tail per degree per second of turn.
constexpr float kNeckPerTurn = 0.3f, kTailPerTurn = 0.35f;

ew::Vec3 flatForward(const ew::SceneObject& o) {
  ew::Vec3 f = o.transform().rotation() * ew::kForward;
  f.y = 0.f;
  const float len = glm::length(f);
  return len > 1e-4f ? f / len : ew::kForward;
}

const ew::SceneObject& turning(const ew::SceneObject& model) { return model.parent() ? *model.parent() : model; }

}  // namespace

ew::SceneObject* DragonSway::part(ew::Ref<ew::SceneObject>& kept, const ew::SceneObject* parent, const char* name) {
  if (ew::SceneObject* p = kept.get(); p && p->parent() == parent) return p;
  ew::SceneObject* found = parent->findChild(name);
  kept = ew::ref(found);
  return found;
}

void DragonSway::start() { lastForward_ = flatForward(turning(object())); }

void DragonSway::lateUpdate() {
  const float dt = time().deltaTime;
  if (dt <= 0.f) return;  // paused: hold the pose
  const ew::Vec3 f = flatForward(turning(object()));
  // About the up axis: positive from +z toward +x, the way a positive yaw turns.
  const float step = std::atan2(glm::cross(lastForward_, f).y, glm::dot(f, lastForward_));
  lastForward_ = f;
  const float rate = glm::degrees(step) / dt;
  turn_ += (rate - turn_) * std::min(1.f, dt * kFollow);
  tipTurn_ += (turn_ - tipTurn_) * std::min(1.f, dt * kTipFollow);

  const ew::Animator* anim = object().get<ew::Animator>();
  const float beat = anim ? anim->normalizedTime() : 0.f;
  const float lift = kBeatLift * std::cos(beat * 6.2831853f);  // the tail rises as the wings do

  ew::SceneObject* body = part(body_, &object(), kDragonBodyPart);
  if (!body) return;
  if (ew::SceneObject* neck = part(neck_, body, kDragonNeckPart))
    neck->transform().setLocalRotation(ew::euler(-lift * 0.3f, std::clamp(turn_ * kNeckPerTurn, -kMaxNeckYaw, kMaxNeckYaw), 0.f));
  if (ew::SceneObject* tail = part(tail_, body, kDragonTailPart)) {
    tail->transform().setLocalRotation(ew::euler(lift, std::clamp(-turn_ * kTailPerTurn, -kMaxTailYaw, kMaxTailYaw), 0.f));
    if (ew::SceneObject* tip = part(tip_, tail, kDragonTailTipPart))
      tip->transform().setLocalRotation(ew::euler(lift, std::clamp(-tipTurn_ * kTailPerTurn, -kMaxTailYaw, kMaxTailYaw), 0.f));
  }
}

}  // namespace emberwing
