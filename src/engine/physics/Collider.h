#pragma once
// Collision shapes. A collider belongs to the nearest RigidBody on its object or above it (several
// colliders on a dragon's parts make one compound body); with no body above it, it is static.
// Sizes are in the object's local units and follow its scale; `center` is an offset in local space.
// Shape values and isTrigger are read when the collider enters the world (and again when its scale
// changes): to change them later, disable and enable the collider.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace ew {

namespace physics {
struct ColliderState;
struct Access;
struct BuiltShape;
}  // namespace physics

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0.f};
  // Two colliders of the same non-zero group never make a trigger pair: no events and no tests
  // between them. A swarm of projectiles that take no notice of one another then costs nothing
  // among itself, however tightly it flies. Read when the collider enters the world.
  std::uint32_t triggerGroup = 0;

  void onEnable() final;
  void onDisable() final;

 private:
  friend struct physics::Access;
  // The collider's shape at `scale` (its object's world scale), or none when its sizes are unusable
  // (logged). Each kind builds its own, in the physics internals.
  virtual physics::BuiltShape buildShape(const Vec3& scale) const;
  physics::ColliderState* state_ = nullptr;  // set while the collider is in a physics world
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1.f};  // full extents

 private:
  physics::BuiltShape buildShape(const Vec3& scale) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the object's scale

 private:
  physics::BuiltShape buildShape(const Vec3& scale) const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;  // total length, caps included, along `direction`
  int direction = 1;   // 0 = x, 1 = y, 2 = z

 private:
  physics::BuiltShape buildShape(const Vec3& scale) const override;
};

// A static triangle mesh (terrain, course pieces): three indices per triangle. On a dynamic body it is
// left out (logged); on a kinematic body it moves with the body.
class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;

 private:
  physics::BuiltShape buildShape(const Vec3& scale) const override;
};

}  // namespace ew
