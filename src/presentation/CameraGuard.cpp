#include "presentation/CameraGuard.h"

#include <algorithm>
#include <cmath>

#include "course/CourseGeometry.h"
#include "course/CourseKeeper.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "flight/FlightView.h"

namespace emberwing {

using ew::Quat;
using ew::Vec3;

namespace {

// The obstacle objects sit under the layout's "Obstacles" in the order of the course file.
ew::SceneObject* obstacleObject(const CourseKeeper& keeper, int index) {
  const ew::SceneObject* all = keeper.object().findChild("Obstacles");
  return all && index >= 0 ? all->child(size_t(index)) : nullptr;
}

}  // namespace

void CameraGuard::shake(float degrees, float seconds) {
  if (seconds <= 0.f || degrees <= 0.f) return;
  if (shakeLevel() > degrees) return;  // a stronger shake is still running
  shakeDegrees_ = degrees;
  shakeSeconds_ = seconds;
  shakeLeft_ = seconds;
}

float CameraGuard::shakeLevel() const {
  if (shakeLeft_ <= 0.f || shakeSeconds_ <= 0.f) return 0.f;
  const float f = shakeLeft_ / shakeSeconds_;
  return shakeDegrees_ * f * f;  // dies out quickly, then settles softly
}

bool CameraGuard::isFaded(int obstacle) const {
  return std::any_of(faded_.begin(), faded_.end(), [&](const Faded& f) { return f.obstacle == obstacle; });
}

std::vector<CameraGuard::Interval> CameraGuard::blockedStretches(const CourseKeeper& course, const Vec3& from, const Vec3& dir,
                                                                 float len) const {
  std::vector<Interval> out;
  const std::vector<SolidPrimitive>& solids = course.solids();
  const Vec3 mid = from + dir * (len * 0.5f);
  const float reach = len * 0.5f + kRadius;
  // Only solids within reach of the line's middle can come near it; those are found by depth
  // (with a unit to spare) and walked in the list's order.
  course.solidsAlongZ().near(mid.z - reach - 1.f, mid.z + reach + 1.f, near_);
  for (uint32_t i : near_) {
    const SolidPrimitive& s = solids[i];
    if (distanceTo(s, mid) > reach) continue;  // nowhere near the line
    blockedBy(s, from, dir, len, out);
  }
  std::sort(out.begin(), out.end(), [](const Interval& a, const Interval& b) { return a.in < b.in; });
  return out;
}

void CameraGuard::blockedBy(const SolidPrimitive& s, const Vec3& from, const Vec3& dir, float len, std::vector<Interval>& out) const {
  // No point of the line is nearer the solid than a sample's distance less the way from that
  // sample: the next samples within that way are settled without measuring them again, keeping
  // a margin well above the rounding of a distance.
  constexpr float kSettleMargin = 0.05f;
  int settled = 0;
  bool settledClose = false;
  Interval cur;
  bool inside = false;
  for (float d = kNearDragon; d <= len + kStep * 0.5f; d += kStep) {
    const float at = std::min(d, len);
    bool close = settledClose;
    if (settled > 0) {
      --settled;
    } else {
      const float dist = distanceTo(s, from + dir * at);
      close = dist < kRadius;
      const float slack = std::fabs(dist - kRadius) - kSettleMargin;
      settled = slack > 0.f ? int(std::min(slack / kStep, 1e6f)) : 0;
      settledClose = close;
    }
    if (close && !inside) cur = {at, at, s.obstacle};
    if (close) cur.out = at;
    if (!close && inside) out.push_back(cur);
    inside = close;
  }
  if (inside) {
    cur.out = len + kRadius;  // still in it at the eye: it runs on past the end
    out.push_back(cur);
  }
}

float CameraGuard::allowedArm(const std::vector<Interval>& stretches, float len, std::vector<int>& fade) const {
  float arm = len;
  // An obstacle may be looked through only if the view ends clear of it; pulling in for a later
  // solid can end the view inside an earlier one, so settle until nothing changes.
  for (bool changed = true; changed;) {
    changed = false;
    fade.clear();
    for (const Interval& s : stretches) {
      if (s.in >= arm) break;
      // Looked through: an obstacle the line only grazes, or one a hit left the dragon stuck in
      // (the view then stands outside it and sees the dragon through it).
      const bool aroundDragon = s.in <= kNearDragon + kStep * 0.5f;
      const bool seeThrough = s.obstacle >= 0 && (aroundDragon || s.out - s.in <= kGrazeChord) && s.out < arm;
      if (seeThrough) {
        fade.push_back(s.obstacle);
        continue;
      }
      arm = std::max(s.in - kStep, 0.f);
      changed = true;
      break;
    }
  }
  return arm;
}

void CameraGuard::restoreFades() {
  for (Faded& f : faded_)
    for (auto& [renderer, alpha] : f.renderers)
      if (ew::MeshRenderer* r = renderer.get()) r->material.color.w = alpha;
  faded_.clear();
  fadedOf_ = nullptr;
}

void CameraGuard::applyFades(const CourseKeeper* keeper, const std::vector<int>& fade) {
  if (keeper != fadedOf_) restoreFades();
  // Bring back what is no longer in the way, fade what newly is.
  for (size_t i = 0; i < faded_.size();) {
    if (std::find(fade.begin(), fade.end(), faded_[i].obstacle) != fade.end()) {
      ++i;
      continue;
    }
    for (auto& [renderer, alpha] : faded_[i].renderers)
      if (ew::MeshRenderer* r = renderer.get()) r->material.color.w = alpha;
    faded_.erase(faded_.begin() + long(i));
  }
  if (!keeper) return;
  fadedOf_ = keeper;
  for (int index : fade) {
    if (isFaded(index)) continue;
    Faded f{index, {}};
    if (ew::SceneObject* o = obstacleObject(*keeper, index)) {
      std::vector<ew::MeshRenderer*> rs;
      o->getAllInChildren(rs);
      for (ew::MeshRenderer* r : rs) {
        f.renderers.emplace_back(ew::ref(*r), r->material.color.w);
        r->material.color.w = std::min(r->material.color.w, kFadedAlpha);
      }
    }
    faded_.push_back(std::move(f));
  }
}

Quat CameraGuard::shaken(const Quat& q) const {
  const float a = shakeLevel();
  if (a <= 0.f) return q;
  const float t = shakeClock_;
  const Vec3 jitter{std::sin(t * 71.f), std::sin(t * 53.f + 1.3f), 0.6f * std::sin(t * 37.f + 2.1f)};
  return q * ew::euler(jitter * a);
}

CameraGuard::Sight CameraGuard::sightAlong(const CourseKeeper& course, const Vec3& from, const Vec3& dir, float longest) const {
  Sight s{dir, longest, longest, {}};
  s.arm = allowedArm(blockedStretches(course, from, dir, longest), longest, s.fade);
  return s;
}

// When a hit leaves the dragon deep in an obstacle that also swallows the chase line, the view
// looks for the nearest way out: back the way the dragon came, straight up, or to either side.
CameraGuard::Sight CameraGuard::wayOut(const CourseKeeper& course, const ew::Transform& dragon, const Sight& chase,
                                       float restArm) const {
  Vec3 back = -dragon.forward();
  back.y = 0.f;
  back = glm::length(back) > 1e-3f ? glm::normalize(back) : -ew::kForward;
  const Vec3 side = glm::normalize(glm::cross(ew::kUp, back));
  const float reach = restArm * kWayOutReach;
  Sight best = chase;
  for (const Vec3& dir : {chase.dir, glm::normalize(back + ew::kUp * 0.3f), ew::kUp, side, -side}) {
    Sight s = sightAlong(course, dragon.position(), dir, reach);
    if (s.arm > best.arm) best = std::move(s);
    if (best.arm >= kMinArm) break;
  }
  return best;
}

void CameraGuard::lateUpdate() {
  auto* camera = object().get<ew::Camera>();
  if (!camera) return;
  const float realDt = time().unscaledDeltaTime;
  shakeClock_ += realDt;
  shakeLeft_ = std::max(shakeLeft_ - realDt, 0.f);

  const ew::Transform& own = object().transform();
  Quat look = own.rotation();
  drawn_ = own.position();

  const FlightView* view = object().get<FlightView>();
  const ew::SceneObject* dragon = view ? view->Target.get() : nullptr;
  const CourseKeeper* keeper = engine().findFirst<CourseKeeper>();
  std::vector<int> fade;
  const float len = dragon ? glm::length(drawn_ - dragon->transform().position()) : 0.f;
  if (keeper && len > kNearDragon) {
    const ew::Transform& d = dragon->transform();
    const Vec3 from = d.position();
    const float restArm = view->Offset.z * std::sqrt(1.f + view->Offset.y * view->Offset.y);
    Sight sight = sightAlong(*keeper, from, (drawn_ - from) / len, std::min(len, restArm * kMaxArmFactor));
    const bool cornered = sight.arm < kMinArm;
    if (cornered) sight = wayOut(*keeper, d, sight, restArm);
    // Snap in at once, back out gently; never further out than the line allows. A way out is
    // taken as found.
    const float wanted = sight.longest - sight.arm;
    pull_ = cornered || wanted >= pull_ ? wanted : std::max(wanted, pull_ - kBackOutSpeed * realDt);
    pull_ = std::min(pull_, sight.longest);
    drawn_ = from + sight.dir * (sight.longest - pull_);
    fade = std::move(sight.fade);
    if (pull_ > 0.f || cornered) {
      const Vec3 aim = from + d.forward() * view->Offset.x;
      if (glm::length(aim - drawn_) > 1e-3f) {
        const Quat reaimed = ew::lookRotation(aim - drawn_, ew::kUp);
        look = cornered ? reaimed : ew::slerp(look, reaimed, std::clamp(pull_ / 4.f, 0.f, 1.f));
      }
    }
  } else {
    pull_ = 0.f;
  }
  applyFades(keeper, fade);
  camera->setDrawnPose(drawn_, shaken(look));
}

void CameraGuard::onDisable() {
  restoreFades();
  if (auto* camera = object().get<ew::Camera>()) camera->clearDrawnPose();
  pull_ = 0.f;
}

}  // namespace emberwing
