#pragma once
// The inside of PhysicsWorld: Bullet's objects and the engine-side records.
//
// Only rigid bodies go into Bullet's collision-object array. Colliders without a body and triggers
// live in the broadphase alone, as proxies placed by hand: Bullet's per-step passes over its object
// array (AABB refresh, island building) then cost nothing per static collider.
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/ContactTracker.h"
#include "engine/physics/internal/GridBroadphase.h"
#include "engine/physics/internal/PhysicsState.h"

namespace ew::physics {

// Pairs need matching groups and masks, and a body never pairs with its own triggers.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace ew::physics

namespace ew::physics {

// Picks Bullet's direct sphere-box test when either side is a trigger, its general convex test
// otherwise.
struct TriggerSphereBoxCreateFunc : btCollisionAlgorithmCreateFunc {
  explicit TriggerSphereBoxCreateFunc(bool swapped) { exact.m_swapped = swapped; }
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                                                 const btCollisionObjectWrapper* b) override {
    const bool trigger = !a->getCollisionObject()->hasContactResponse() || !b->getCollisionObject()->hasContactResponse();
    return trigger || !general ? exact.CreateCollisionAlgorithm(info, a, b) : general->CreateCollisionAlgorithm(info, a, b);
  }
  btSphereBoxCollisionAlgorithm::CreateFunc exact;
  btCollisionAlgorithmCreateFunc* general = nullptr;
};

}  // namespace ew::physics

namespace ew {

struct PhysicsWorld::Impl {
  explicit Impl(Engine& e);
  ~Impl();

  // --- membership (WorldMembership.cpp)
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(RigidBody& b);
  void removeBody(RigidBody& b);
  void flushPending();
  physics::ObjectNode* nodeFor(SceneObject& o);
  void dropFromNode(physics::ColliderState& cs);
  void addProxy(btCollisionObject& co, physics::Role role);
  void removeProxy(btCollisionObject& co);
  void moveProxy(btCollisionObject& co);
  void setRole(physics::ColliderState& cs, physics::Role role);

  // --- synchronisation (WorldSync.cpp)
  void step(float dt);
  void rebalanceStaticTree();
  void rebuildBody(physics::BodyState& bs);
  void syncBodiesIn();
  void syncMovedIn();
  void syncBodiesOut();
  void placeOwn(physics::ColliderState& cs);
  bool reshapeIfScaled(physics::ColliderState& cs);
  btTransform partPose(const physics::BodyState& bs, const physics::ColliderState& cs) const;

  Engine& engine;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  // Bullet's default pairs a sphere with a box through the general convex test (GJK, and EPA when
  // they overlap); the direct test is exact and much cheaper for triggers sitting inside boxes.
  // Solid pairs keep the general test, which Bullet trusts for resting contacts.
  physics::TriggerSphereBoxCreateFunc sphereBox{false}, boxSphere{true};
  physics::GridBroadphase broadphase{physics::groupOf(physics::Role::StaticSolid) | physics::groupOf(physics::Role::StaticTrigger)};
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  physics::PairFilter filter;
  physics::ContactTracker tracker;
  Vec3 gravity{0.f, -9.81f, 0.f};

  std::vector<std::unique_ptr<physics::ColliderState>> colliders;  // swap-removed; order unused
  std::vector<std::unique_ptr<physics::BodyState>> bodies;         // in order of arrival
  std::unordered_map<SceneObject*, std::unique_ptr<physics::ObjectNode>> nodes;  // looked up, never walked for logic
  std::vector<physics::ObjectNode*> moved;   // nodes code moved since the last step, in order
  std::vector<physics::ObjectNode*> polled;  // nodes whose transform another watcher holds
  std::vector<Ref<Collider>> pendingColliders;
  std::vector<Ref<RigidBody>> pendingBodies;
  uint64_t lastSerial = 0;
  double stepSeconds = 0.0;
  long stepCount = 0;
  int balancedLeaves = 0;  // static tree size at its last rebuild
};

}  // namespace ew
