#pragma once
// Geometry of the engine: left-handed, y up, z forward, angles in degrees.
// An Euler rotation (x, y, z) turns z degrees about z, then x about x, then y about y:
// a positive x lowers the nose, a positive y turns the nose right.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ew {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.f, 0.f, 1.f};
inline constexpr Vec3 kUp{0.f, 1.f, 0.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};

Quat euler(float x, float y, float z);
inline Quat euler(const Vec3& e) { return euler(e.x, e.y, e.z); }
// The Euler angles of a rotation, each in [0, 360).
Vec3 eulerAngles(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation that turns +z onto `forward` with its up as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);

float clamp01(float t);
float lerp(float a, float b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
// Normalised linear interpolation of rotations, fraction clamped to 0..1.
Quat lerp(const Quat& a, const Quat& b, float t);
Quat slerp(const Quat& a, const Quat& b, float t);
// Steps `from` toward `to` by at most `maxStep`, landing exactly on `to`.
Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxStep);
float moveTowards(float from, float to, float maxStep);
// Angle between two rotations in degrees.
float angleBetween(const Quat& a, const Quat& b);
// Wraps an angle into [0, 360).
float wrap360(float degrees);

}  // namespace ew
