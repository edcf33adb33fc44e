/*
 * Shrinks the course volume to the box lo_..hi_ once, at construction. The end-of-frame clamp and
 * the recovery search both work through that box, and clearance measures the recovery candidates
 * against solids and curtains.
 */
#include "course/CourseKeeper.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace emberwing {

using ew::Vec3;

// alongZ_ is built from solids_, so solids_ must stay declared before it.
CourseKeeper::CourseKeeper(const CourseLayout& course) : course_(course), solids_(courseSolids(course)), alongZ_(solids_) {
  const CourseBox v = courseVolume(course);
  lo_ = v.center - v.size * 0.5f + Vec3(kWallMargin);
  hi_ = v.center + v.size * 0.5f - Vec3(kWallMargin);
}

Vec3 CourseKeeper::keptInside(const Vec3& p) const { return glm::clamp(p, lo_, hi_); }

// Exact comparison works because clamping returns an inside point unchanged; the faces count as
// inside.
bool CourseKeeper::inside(const Vec3& p) const { return keptInside(p) == p; }

float CourseKeeper::clearance(const Vec3& p) const {
  float d = 1e30f;
  for (const SolidPrimitive& s : solids_) d = std::min(d, distanceTo(s, p));
  for (const CourseBox& b : course_.curtains) d = std::min(d, distanceTo(b, p));
  return d;
}

Vec3 CourseKeeper::recoverySpot(const Vec3& wanted) const {
  const Vec3 asked = keptInside(wanted);
  if (clearance(asked) >= kClearance) return asked;
  // Slide toward the racing line at the same depth, then try its points further back.
  const Vec3 line = keptInside(racingLineAt(course_, asked.z));
  constexpr int kSteps = 10;
  // Starts at 1 because asked has already failed; step 10 tests the line point itself.
  for (int i = 1; i <= kSteps; ++i) {
    const Vec3 p = ew::lerp(asked, line, float(i) / kSteps);
    if (clearance(p) >= kClearance) return p;
  }
  for (float back = 100.f; back <= 2000.f; back += 100.f) {
    const Vec3 p = keptInside(racingLineAt(course_, asked.z - back));
    if (clearance(p) >= kClearance) return p;
  }
  // Last resort, returned without a clearance test; starts must not be empty.
  return keptInside(course_.starts.front().position);
}

void CourseKeeper::lateUpdate() {
  ew::SceneObject* d = dragon.get();
  if (!d || !d->activeInHierarchy()) return;
  const Vec3 p = d->transform().position();
  if (!inside(p)) d->transform().setPosition(keptInside(p));
}

}  // namespace emberwing
