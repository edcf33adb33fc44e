#include "platform/path/PathMover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace emberwing::platform {

using ew::Vec3;

namespace {

constexpr int kSamplesPerSegment = 24;

// The knots of centripetal Catmull-Rom (alpha 0.5) through p0..p3, the first at 0.
float knot(float t, const Vec3& a, const Vec3& b) { return t + std::max(std::sqrt(glm::length(b - a)), 1e-4f); }

// Centripetal Catmull-Rom between p1 and p2, Barry-Goldman form, with knots t0 = 0, t1, t2, t3.
Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t1, float t2, float t3, float u) {
  const float t0 = 0.f;
  const float t = t1 + (t2 - t1) * u;
  const Vec3 a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
  const Vec3 a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
  const Vec3 a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
  const Vec3 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
  const Vec3 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
  return (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
}

}  // namespace

PathCurve::PathCurve(std::vector<Vec3> waypoints) {
  for (const Vec3& p : waypoints)
    if (points_.empty() || glm::length(p - points_.back()) > 1e-3f) points_.push_back(p);
  if (points_.size() < 2) {
    points_.clear();
    return;
  }
  const int segments = int(points_.size()) - 1;
  // The end segments borrow a mirrored neighbour so the curve starts and ends on its waypoints.
  const int n = int(points_.size());
  for (int s = 0; s < segments; ++s) {
    Piece c;
    c.p1 = points_[size_t(s)];
    c.p2 = points_[size_t(s + 1)];
    c.p0 = s > 0 ? points_[size_t(s - 1)] : c.p1 * 2.f - c.p2;
    c.p3 = s + 2 < n ? points_[size_t(s + 2)] : c.p2 * 2.f - c.p1;
    c.t1 = knot(0.f, c.p0, c.p1);
    c.t2 = knot(c.t1, c.p1, c.p2);
    c.t3 = knot(c.t2, c.p2, c.p3);
    pieces_.push_back(c);
  }
  table_.push_back({0.f, 0, 0.f});
  Vec3 last = points_.front();
  float distance = 0.f;
  for (int s = 0; s < segments; ++s)
    for (int i = 1; i <= kSamplesPerSegment; ++i) {
      const float u = float(i) / kSamplesPerSegment;
      const Vec3 p = evaluate(s, u);
      distance += glm::length(p - last);
      last = p;
      table_.push_back({distance, s, u});
    }
}

Vec3 PathCurve::evaluate(int segment, float u) const {
  const Piece& c = pieces_[size_t(segment)];
  return catmullRom(c.p0, c.p1, c.p2, c.p3, c.t1, c.t2, c.t3, u);
}

PathCurve::Sample PathCurve::locate(float distance, Cursor& cursor) const {
  if (distance <= 0.f) return table_.front();
  if (distance >= length()) return table_.back();
  // The first sample past `distance` (what a binary search for its upper bound finds), walked to
  // from where the cursor stood.
  size_t i = std::clamp<size_t>(cursor.at, 1, table_.size() - 1);
  while (i + 1 < table_.size() && table_[i].distance <= distance) ++i;
  while (i > 1 && table_[i - 1].distance > distance) --i;
  cursor.at = i;
  const Sample& b = table_[i];
  const Sample& a = table_[i - 1];
  const float f = (distance - a.distance) / std::max(b.distance - a.distance, 1e-6f);
  const float ua = a.segment == b.segment ? a.u : 0.f;  // a sample at u = 1 starts the next segment at 0
  return {distance, b.segment, ua + (b.u - ua) * f};
}

Vec3 PathCurve::pointAt(float distance) const {
  Cursor fresh;
  return pointAt(distance, fresh);
}

Vec3 PathCurve::pointAt(float distance, Cursor& cursor) const {
  if (empty()) return points_.empty() ? Vec3(0.f) : points_.front();
  const Sample s = locate(distance, cursor);
  return evaluate(s.segment, s.u);
}

Vec3 PathCurve::directionAt(float distance) const {
  Cursor fresh;
  return directionAt(distance, fresh);
}

Vec3 PathCurve::directionAt(float distance, Cursor& cursor) const {
  if (empty()) return ew::kForward;
  const float h = 2.f;
  const float d = std::clamp(distance, h, std::max(h, length() - h));
  const Vec3 v = pointAt(d + h, cursor) - pointAt(d - h, cursor);
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : ew::kForward;
}

void PathMover::setPath(std::vector<Vec3> waypoints) {
  curve_ = PathCurve(std::move(waypoints));
  here_ = ahead_ = {};
  placeAt(0.f);
}

float PathMover::progress() const {
  const float len = curve_.length();
  return len > 0.f ? std::clamp(travelled_ / len, 0.f, 1.f) : 0.f;
}

// Facing along the path, rolled toward the inside of the turn ahead by how sharply it turns.
ew::Quat PathMover::attitudeAt(float distance) {
  const Vec3 dir = curve_.directionAt(distance, here_);
  const ew::Quat facing = ew::lookRotation(dir);
  if (maxBank <= 0.f) return facing;
  constexpr float kLook = 200.f;       // how far ahead the turn is read
  constexpr float kBankPerRad = 180.f;  // degrees of roll per radian of turn over that stretch
  const Vec3 ahead = curve_.directionAt(distance + kLook, ahead_);
  const float turn = std::asin(std::clamp(glm::cross(dir, ahead).y, -1.f, 1.f));  // + : turning right
  const float roll = std::clamp(-turn * kBankPerRad, -maxBank, maxBank);         // right turn: right wing down
  return facing * ew::euler(0.f, 0.f, roll);
}

void PathMover::placeAt(float distance) {
  if (curve_.empty()) return;
  travelled_ = std::clamp(distance, 0.f, curve_.length());
  object().transform().setPositionAndRotation(curve_.pointAt(travelled_, here_), attitudeAt(travelled_));
}

void PathMover::update() {
  if (curve_.empty() || arrived()) return;
  // A negative speed counts as zero, so update() moves only forwards.
  const float step = std::max(speed, 0.f) * time().deltaTime;
  if (step <= 0.f) return;
  placeAt(travelled_ + step);
}

}  // namespace emberwing::platform
