/*
 * Steers a craft by working out fresh PilotOrders on each update and passing them to the Hands
 * callback. think first keeps or replaces the target, then lets guardArea override everything;
 * only when the craft is well inside the area does it engage the target, or patrol without one.
 * The target, the return to the area and the break-off persist between calls, so a manoeuvre once
 * begun is carried through instead of being decided anew each frame.
 */
#include "platform/kit/AutopilotDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "platform/kit/DamageManager.h"

namespace emberwing::platform {

namespace {

ew::Vec3 flat(const ew::Vec3& v) { return {v.x, 0.f, v.z}; }

// A craft pointing straight up or down has almost no horizontal part; the fallback avoids dividing
// by that near-zero length.
ew::Vec3 flatDirection(const ew::Vec3& v, const ew::Vec3& fallback) {
  const ew::Vec3 f = flat(v);
  const float len = glm::length(f);
  return len > 1e-4f ? f / len : fallback;
}

ew::Vec3 velocityOf(const ew::SceneObject& o) {
  const auto* body = o.get<ew::RigidBody>();
  return body ? body->velocity() : ew::Vec3(0.f);
}

}  // namespace

ew::Vec3 AutopilotDriver::center() const {
  const ew::SceneObject* c = Area.Center.get();
  return c ? c->transform().position() : ew::Vec3(0.f);
}

void AutopilotDriver::update() {
  decide();
  if (Hands) Hands(orders_);
}

PilotOrders AutopilotDriver::decide() {
  orders_ = think();
  return orders_;
}

PilotOrders AutopilotDriver::think() {
  PilotOrders o;
  // The timer matters only while the target lives; without a live one, a new search runs on every
  // call.
  if (!targetAlive() || time().time >= retargetAt_) pickTarget();
  ew::SceneObject* target = target_.get();
  o.target = target;
  // These orders skip keepInside, so a pull-up may aim above the ceiling.
  if (guardArea(o)) return o;
  if (target)
    engage(o, *target);
  else
    patrol(o);
  o.aim = keepInside(o.aim);
  return o;
}

bool AutopilotDriver::targetAlive() const {
  const ew::SceneObject* t = target_.get();
  if (!t || !t->activeInHierarchy()) return false;
  const auto* dm = t->get<DamageManager>();
  return dm && !dm->dead();
}

// The nearest live craft with the target tag; one right behind counts as half again as far.
void AutopilotDriver::pickTarget() {
  retargetAt_ = time().time + RetargetSeconds;
  target_.reset();
  if (TargetTag.empty()) return;
  const ew::Transform& me = object().transform();
  float best = 1e30f;
  for (ew::SceneObject* tagged : engine().findAllWithTag(TargetTag)) {
    auto* dm = tagged->getInParent<DamageManager>();
    // The tag may sit on a child of the craft, so the owner is looked up through the parents, and
    // this craft's own parts are passed over.
    if (!dm || dm->dead() || &dm->object() == &object()) continue;
    const ew::Vec3 to = dm->object().transform().position() - me.position();
    const float d = glm::length(to);
    const float ahead = d > 1e-3f ? glm::dot(to / d, me.forward()) : 1.f;
    // The factor is 1 dead ahead, 1.25 abeam and 1.5 dead astern: a craft 300 behind scores 450
    // and loses to one 400 ahead.
    const float score = d * (1.25f - 0.25f * ahead);
    if (score < best) {
      best = score;
      target_ = ew::ref(dm->object());
    }
  }
}

// Floor, ceiling and edge of the battle area come before any fight.
bool AutopilotDriver::guardArea(PilotOrders& o) {
  const ew::Transform& me = object().transform();
  const ew::Vec3 p = me.position();
  const ew::Vec3 c = center();
  const ew::Vec3 heading = flatDirection(me.forward(), ew::kForward);
  const float speed = std::max(glm::length(velocityOf(object())), 50.f);
  const float floorY = c.y + Area.FloorClearance;
  // Only a lowered nose counts. At speed 100 with forward.y at -0.5, the height checked is 75
  // below the present one.
  const float soon = p.y + std::min(me.forward().y, 0.f) * speed * 1.5f;  // height 1.5 s ahead
  if (Area.FixedFloor && (p.y < floorY || soon < floorY)) {
    o.mode = PilotOrders::Mode::PullUp;
    o.aim = p + heading * 200.f + ew::kUp * 260.f;
    return true;
  }
  if (p.y > c.y + Area.Ceiling) {
    o.mode = PilotOrders::Mode::Descend;
    o.aim = p + heading * 300.f - ew::kUp * 150.f;
    return true;
  }
  const float out = glm::length(flat(p - c));
  if (out > Area.Radius) returning_ = true;
  // The gap between the two limits stops the craft from dithering at the edge: with a radius of
  // 1000 it turns back beyond 1000 and keeps going until it is within 700.
  if (returning_ && out < Area.Radius * 0.7f) returning_ = false;
  if (returning_) {
    o.mode = PilotOrders::Mode::ReturnToArea;
    o.aim = c + ew::kUp * Area.CruiseHeight;
    return true;
  }
  return false;
}

void AutopilotDriver::engage(PilotOrders& o, ew::SceneObject& target) {
  const ew::Transform& me = object().transform();
  const ew::Vec3 p = me.position();
  const ew::Vec3 tp = target.transform().position();
  const float d = glm::length(tp - p);
  o.longRange = d > CloseRange;
  const double now = time().time;
  // Too close, or in a tight circle with the target behind: run out wide, then turn back in for a
  // pass at it nose to nose.
  const float ahead = d > 1e-3f ? glm::dot((tp - p) / d, me.forward()) : 1.f;
  const bool circling = ahead < -0.2f && d < ExtendRange;
  // The break lasts until breakUntil_, and as long again must pass before the next. With
  // BreakOffSeconds at 3, one begun at 10 ends at 13 and none starts before 16, which leaves time
  // for a pass.
  if ((d < BreakOffRange || circling) && now >= breakUntil_ + BreakOffSeconds) {
    breakUntil_ = now + BreakOffSeconds;
    // Away from the target's side, and fixed for the whole break so that the turn does not flip
    // midway.
    breakSide_ = glm::dot(tp - p, me.right()) > 0.f ? -1.f : 1.f;
  }
  if (now < breakUntil_) {
    o.mode = PilotOrders::Mode::BreakOff;
    o.aim = p + flatDirection(me.forward(), ew::kForward) * 400.f + me.right() * (breakSide_ * 120.f);
    return;
  }
  o.mode = PilotOrders::Mode::Chase;
  // The shot's flight time at the present distance, at most 2 seconds: 600 away at ShotSpeed 400
  // gives 1.5, so a target moving at 50 is led by 75.
  const float lead = std::min(d / std::max(ShotSpeed, 1.f), 2.f);
  o.aim = tp + velocityOf(target) * lead;
  const ew::Vec3 to = o.aim - p;
  const float len = glm::length(to);
  const float cone = o.longRange ? HomingFireCone : FireCone;
  // The cone is a half-angle in degrees around the nose, measured to the lead point before
  // keepInside moves it.
  o.fire = d < FireRange && len > 1e-3f && glm::dot(to / len, me.forward()) >= std::cos(glm::radians(cone));
}

// Circles the centre at cruise height, a sixth of a turn ahead of where it is.
void AutopilotDriver::patrol(PilotOrders& o) const {
  const ew::Vec3 c = center();
  const ew::Vec3 rel = flat(object().transform().position() - c);
  // The angle is measured from +z towards +x, which is why sin gives x and cos gives z below.
  const float angle = std::atan2(rel.x, rel.z) + 1.05f;
  const float r = Area.Radius * 0.5f;
  o.mode = PilotOrders::Mode::Patrol;
  o.aim = c + ew::Vec3(std::sin(angle) * r, Area.CruiseHeight, std::cos(angle) * r);
}

// No aim below the floor or above the ceiling.
ew::Vec3 AutopilotDriver::keepInside(ew::Vec3 aim) const {
  const ew::Vec3 c = center();
  const float low = Area.FixedFloor ? c.y + Area.FloorClearance : -1e30f;
  // std::clamp needs low <= high, so with a fixed floor Area.Ceiling must not be less than
  // FloorClearance.
  aim.y = std::clamp(aim.y, low, c.y + Area.Ceiling);
  return aim;
}

}  // namespace emberwing::platform
