/*
 * Each late update first drops a mark that is finished with, then, if nothing is marked and the
 * flight controls are off, picks an obstacle and shows its opening. The pick fills the gap, size
 * and extent fields that showing and the later passed-by test read, so it must come first. A mark
 * outlives the return of the controls and is not picked again while it stands.
 */
#include "presentation/GapMarker.h"

#include <cmath>

#include "course/CourseGeometry.h"
#include "course/CourseInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "flight/FinishGlide.h"
#include "flight/FlightSystem.h"
#include "race/arrowfollow.h"

namespace emberwing {

namespace {

// The stretch of the course an obstacle fills, near face to far face.
void extentOf(const ObstacleDef& o, float& front, float& back) {
  // Walls and arches are measured by thickness, other shapes by radius: a wall 40 thick at z 500
  // runs from 480 to 520.
  const float half = o.shape == ObstacleShape::Wall || o.shape == ObstacleShape::Arch ? o.thickness / 2.f : o.radius;
  front = o.position.z - half;
  back = o.position.z + half;
}

ew::MeshPtr frameMesh(ew::Vec2 size) {
  // Bar centres lie half a bar outside the opening, leaving it clear: for a width of 220, w is 113
  // and the side bars span 110 to 116.
  const float b = GapMarker::kBar, w = size.x / 2.f + b / 2.f, h = size.y / 2.f + b / 2.f;
  ew::MeshPtr bar = ew::meshes::box({1.f, 1.f, 1.f});
  ew::meshes::Builder out;
  out.add(bar, {0.f, h, 0.f}, ew::Quat(1.f, 0.f, 0.f, 0.f), {size.x + 2.f * b, b, b});
  out.add(bar, {0.f, -h, 0.f}, ew::Quat(1.f, 0.f, 0.f, 0.f), {size.x + 2.f * b, b, b});
  out.add(bar, {w, 0.f, 0.f}, ew::Quat(1.f, 0.f, 0.f, 0.f), {b, size.y, b});
  out.add(bar, {-w, 0.f, 0.f}, ew::Quat(1.f, 0.f, 0.f, 0.f), {b, size.y, b});
  return out.build();
}

}  // namespace

// The finish glide is excluded because flight may be disabled then without a crash.
bool GapMarker::controlsOff() const {
  const FlightSystem* f = object().get<FlightSystem>();
  const FinishGlide* glide = object().get<FinishGlide>();
  return f && !f->enabled() && !(glide && glide->gliding());
}

// The obstacle the dragon struck or is about to meet again, and the opening the line takes.
bool GapMarker::pick(const CourseLayout& course, float z) {
  const ObstacleDef* best = nullptr;
  float bestFront = 0.f, bestBack = 0.f;
  for (const ObstacleDef& o : course.obstacles) {
    float front = 0.f, back = 0.f;
    extentOf(o, front, back);
    // Same limit as the hiding test in lateUpdate, so an obstacle just dropped cannot be chosen
    // again at that position.
    if (back + kPassedBy < z) continue;
    if (!best || front < bestFront) {
      best = &o;
      bestFront = front;
      bestBack = back;
    }
  }
  if (!best) return false;
  const ew::Vec3 line = racingLineAt(course, best->position.z);
  gap_ = {line.x, line.y, bestFront - kBar};
  size_ = {kRingSize, kRingSize};
  for (const WallGap& g : best->gaps) {
    if (std::fabs(line.x - g.x) <= g.width / 2.f && std::fabs(line.y - g.y) <= g.height / 2.f) {
      gap_ = {g.x, g.y, bestFront - kBar};
      size_ = {g.width, g.height};
      break;
    }
  }
  // When the line misses every gap of a wall, its first gap replaces the default square.
  if (best->shape == ObstacleShape::Wall && !best->gaps.empty() && size_.x == kRingSize) {
    const WallGap& g = best->gaps.front();  // the line's own opening comes first
    gap_ = {g.x, g.y, bestFront - kBar};
    size_ = {g.width, g.height};
  }
  frontZ_ = bestFront;
  obstacle_ = int(best - course.obstacles.data());
  backZ_ = bestBack;
  return true;
}

void GapMarker::show(bool on) {
  marking_ = on;
  if (ew::SceneObject* f = frame.get()) {
    if (on) {
      f->transform().setPositionAndRotation(gap_, ew::Quat(1.f, 0.f, 0.f, 0.f));
      // Rebuilt on each showing, since openings differ in size.
      if (auto* r = f->get<ew::MeshRenderer>()) r->mesh = frameMesh(size_);
    }
    f->setActive(on);
  }
  if (arrowfollow* p = pointer.get()) p->arrow = on && frame ? frame : ew::Ref<ew::SceneObject>();
}

void GapMarker::lateUpdate() {
  const float z = object().transform().position().z;
  const FinishGlide* glide = object().get<FinishGlide>();
  if (marking_ && (z > backZ_ + kPassedBy || (glide && glide->gliding()))) show(false);
  if (marking_ || !controlsOff()) return;
  const CourseInfo* info = engine().findFirst<CourseInfo>();
  if (info && pick(info->layout, z)) show(true);
}

}  // namespace emberwing
