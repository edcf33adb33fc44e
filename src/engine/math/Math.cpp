/*
 * Builds, combines and takes apart rotations, and steps or blends values. Degrees are converted to
 * radians only around the trigonometric calls. Interpolation fractions pass through clamp01, so
 * blends do not overshoot their ends.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace ew {

Quat angleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat euler(float x, float y, float z) {
  // The rightmost factor acts first. eulerAngles relies on this exact order, so the two must
  // change together.
  return angleAxis(y, kUp) * angleAxis(x, kRight) * angleAxis(z, kForward);
}

float wrap360(float degrees) {
  float r = std::fmod(degrees, 360.f);
  if (r < 0.f) r += 360.f;
  // A tiny negative such as -0.000001 plus 360 rounds to exactly 360, which this brings back to 0.
  if (r >= 360.f) r -= 360.f;
  return r;
}

Vec3 eulerAngles(const Quat& q) {
  // R = Ry * Rx * Rz; glm matrices are column-major: m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float r12 = m[2][1], r02 = m[2][0], r22 = m[2][2];
  const float r10 = m[0][1], r11 = m[1][1], r20 = m[0][2], r00 = m[0][0];
  // Rounding can push the entry just past 1, where asin would give NaN.
  const float sx = std::clamp(-r12, -1.f, 1.f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(r02, r22);
    z = std::atan2(r10, r11);
  } else {  // gimbal lock: put everything in y
    // With x at 90 or -90 degrees, y and z turn about the same line, so only their combination can
    // be recovered.
    y = std::atan2(-r20, r00);
    z = 0.f;
  }
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
  if (glm::dot(forward, forward) < 1e-12f) return Quat(1, 0, 0, 0);
  const Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  // `up` is parallel to `f` or zero, so another reference is needed. Looking straight up, f.y is
  // 1, so kForward is used and r becomes (-1, 0, 0).
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float clamp01(float t) { return std::clamp(t, 0.f, 1.f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }

Quat lerp(const Quat& a, const Quat& b, float t) {
  t = clamp01(t);
  // q and -q are the same rotation; flipping the sign blends along the shorter way.
  const Quat bb = glm::dot(a, b) < 0.f ? -b : b;
  const Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
  return glm::normalize(r);
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxStep) {
  const Vec3 d = to - from;
  const float len = glm::length(d);
  if (len <= maxStep || len == 0.f) return to;
  return from + d / len * maxStep;
}

float moveTowards(float from, float to, float maxStep) {
  if (std::abs(to - from) <= maxStep) return to;
  return from + (to > from ? maxStep : -maxStep);
}

float angleBetween(const Quat& a, const Quat& b) {
  // The absolute value treats q and -q as equal, keeping the result within 0 to 180.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
  return glm::degrees(2.f * std::acos(d));
}

}  // namespace ew
