#pragma once
// What the physics world keeps for each collider, body and watched object.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/ShapeBuilder.h"

namespace ew {
class SceneObject;
}

namespace ew::physics {

// What a collision object stands for in the broadphase. Groups and masks decide which pairs exist.
enum class Role : uint8_t {
  DynamicSolid,    // a dynamic body's compound of solid parts
  KinematicSolid,  // a kinematic body's compound
  StaticSolid,     // a solid without a body, never moved by code
  MovedSolid,      // a solid without a body that code has moved
  StaticTrigger,   // a trigger without a body, never moved by code
  MovingTrigger,   // a trigger on a body, or one without a body that code has moved
};
int groupOf(Role r);
int maskOf(Role r);
bool isStaticRole(Role r);

// btCollisionObject::getUserIndex() tells which of these its user pointer is.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

struct BodyState;

constexpr uint32_t kNoGridEntry = UINT32_MAX;

// A collider in the world. Colliders without a body watch their object's transform to catch moves
// by code: the first of them on an object is the transform's watcher (or is polled, when another
// watcher holds it), and the object's other such colliders hang from it.
struct ColliderState final : TransformWatcher {
  // What pairing and sending events read comes first: one cache line.
  Collider* collider = nullptr;
  SceneObject* object = nullptr;
  Role role = Role::StaticSolid;
  bool retired = false;   // out of the world; kept until the step's events are sent
  int32_t pairs = 0;      // tracked pairs that involve it
  uint64_t objectId = 0;
  uint64_t serial = 0;             // unique for the world's lifetime: pairs are keyed by it
  BodyState* body = nullptr;       // owner, for a body's part or trigger
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionShape> shape;
  // Bullet's collision object for a solid without a body (a static one gets it only once Bullet
  // meets it). Triggers have none.
  std::unique_ptr<btCollisionObject> own;
  // Watching (colliders without a body).
  bool watched = false;   // in its object's chain
  bool queued = false;    // in the moved list
  bool watching = false;  // the transform's watcher; false on a first collider: polled instead
  Vec3 builtScale{1.f};
  uint64_t seenVersion = 0;        // transform version when last placed
  // A body's solid part: its pose relative to the body. Any other collider: its world pose.
  btTransform pose = btTransform::getIdentity();
  uint32_t index = 0;              // place in the world's list
  int32_t mover = -1;              // place in the trigger pass's moving colliders, or -1
  uint32_t gridEntry = kNoGridEntry;  // a static's entry in Bullet's grid (solid) or the trigger pass's
  std::vector<ColliderState*>* movedList = nullptr;  // set on the first collider of its object
  ColliderState* nextWatched = nullptr;              // the object's next collider without a body
  bool isTrigger() const { return collider->isTrigger; }
  bool firstOnObject() const { return movedList != nullptr; }
  void transformChanged(Transform&) override {
    if (queued) return;
    queued = true;
    movedList->push_back(this);
  }
};

// The properties last handed to Bullet, to apply only what code changed.
struct BodyProps {
  float mass = -1.f;
  bool useGravity = true, isKinematic = false, freezeRotation = false;
  float drag = -1.f, angularDrag = -1.f;
  bool operator==(const BodyProps&) const = default;
};

struct BodyState {
  RigidBody* body = nullptr;
  SceneObject* object = nullptr;
  uint64_t serial = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<ColliderState*> solids;    // compound child i is solids[i]
  std::vector<ColliderState*> triggers;  // its triggers, placed where the body is after each step
  BodyProps applied;
  uint64_t syncedVersion = 0;  // object's transform version after physics last placed it
  bool rebuild = true;         // parts changed: rebuild the compound before the next step
  bool inWorld = false;
};

// The object's world scale (its transform's lossy scale), cheaply while everything above it is
// scaled evenly.
Vec3 worldScaleOf(const SceneObject& o);

// Reaches the components' private links.
struct Access {
  static ColliderState*& state(Collider& c) { return c.state_; }
  static BuiltShape buildShape(const Collider& c, const Vec3& scale) { return c.buildShape(scale); }
  static BodyState*& state(RigidBody& b) { return b.state_; }
  static Vec3& storedVelocity(RigidBody& b) { return b.velocity_; }
  static Vec3& storedAngular(RigidBody& b) { return b.angularVelocity_; }
};

}  // namespace ew::physics
