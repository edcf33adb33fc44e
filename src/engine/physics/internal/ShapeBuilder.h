#pragma once
// What a collider builds for Bullet: its shape, with the object's scale baked in (each collider kind
// builds its own, in ShapeBuilder.cpp).
#include <btBulletDynamicsCommon.h>

#include <memory>

namespace ew::physics {

struct BuiltShape {
  std::unique_ptr<btTriangleMesh> mesh;  // the triangles a mesh shape refers to
  std::unique_ptr<btCollisionShape> shape;
};

// A box of positive half extents, as a box collider builds it.
std::unique_ptr<btBoxShape> boxShape(const btVector3& half);

}  // namespace ew::physics
