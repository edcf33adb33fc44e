/*
 * Converts vectors, rotations and poses component by component, without changing axes or units.
 */
#pragma once
// Conversions between the engine's glm types and Bullet's.
#include <btBulletDynamicsCommon.h>

#include "engine/math/Math.h"

namespace ew::physics {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
// The casts are needed when Bullet is built with double-precision scalars.
inline Vec3 toEw(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
// glm's constructor takes w first, Bullet's takes it last.
inline Quat toEw(const btQuaternion& q) { return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

}  // namespace ew::physics
