#pragma once
// Bullet shapes for the engine's colliders, with the object's scale baked in.
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

namespace ew::physics {

struct BuiltShape {
  std::unique_ptr<btTriangleMesh> mesh;  // the triangles a mesh shape refers to
  std::unique_ptr<btCollisionShape> shape;
};

// The collider's shape at `scale` (its object's world scale), or no shape when its sizes or mesh are
// unusable (logged).
BuiltShape buildShape(const Collider& c, const Vec3& scale);

}  // namespace ew::physics
