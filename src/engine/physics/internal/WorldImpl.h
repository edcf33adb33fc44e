#pragma once
// The inside of PhysicsWorld: Bullet's objects and the engine-side records.
//
// Only rigid bodies go into Bullet's collision-object array. Solid colliders without a body live in
// the broadphase alone, as proxies placed by hand: Bullet's per-step passes over its object array
// (AABB refresh, island building) then cost nothing per static collider. Triggers are not in Bullet
// at all: the trigger pass finds their overlaps after each step.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/ContactTracker.h"
#include "engine/physics/internal/GridBroadphase.h"
#include "engine/physics/internal/PhysicsState.h"
#include "engine/physics/internal/TriggerPass.h"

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
  physics::ColliderState* firstWatching(SceneObject& o);
  void watch(physics::ColliderState& cs);
  void unwatch(physics::ColliderState& cs);
  btCollisionObject& ownObject(physics::ColliderState& cs);
  btBroadphaseProxy* staticProxy(physics::ColliderState& cs);
  void enterRole(physics::ColliderState& cs);
  void leaveRole(physics::ColliderState& cs);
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
  void placeBodyTriggers();
  void placeOwn(physics::ColliderState& cs);
  void poseFromTransform(physics::ColliderState& cs);
  bool reshapeIfScaled(physics::ColliderState& cs);
  btTransform partPose(const physics::BodyState& bs, const physics::ColliderState& cs) const;

  // Bullet's static grid holds colliders; their proxies are made the first time Bullet needs one.
  struct StaticProxies final : physics::GridBroadphase::Statics {
    Impl* impl;
    explicit StaticProxies(Impl* i) : impl(i) {}
    btBroadphaseProxy* proxyOf(void* item) override { return impl->staticProxy(*static_cast<physics::ColliderState*>(item)); }
  };

  // Bullet's pools for contact manifolds and pair algorithms: few bodies meet few colliders at a
  // time, and a full pool only sends Bullet to the heap.
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }

  Engine& engine;
  StaticProxies staticProxies{this};
  btDefaultCollisionConfiguration config{poolSizes()};
  btCollisionDispatcher dispatcher{&config};
  physics::GridBroadphase broadphase{staticProxies, physics::groupOf(physics::Role::StaticSolid), physics::maskOf(physics::Role::StaticSolid)};
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  physics::TriggerPass triggers{dispatcher};
  physics::ContactTracker tracker;
  Vec3 gravity{0.f, -9.81f, 0.f};

  std::vector<std::unique_ptr<physics::ColliderState>> colliders;  // swap-removed; order unused
  std::vector<std::unique_ptr<physics::ColliderState>> retired;    // left the world; freed after a step's events
  std::vector<std::unique_ptr<physics::BodyState>> bodies;         // in order of arrival
  std::vector<physics::ColliderState*> moved;   // first colliders of objects code moved since the last step
  std::vector<physics::ColliderState*> polled;  // first colliders of objects whose transform another watcher holds
  std::vector<Ref<Collider>> pendingColliders;
  std::vector<Ref<RigidBody>> pendingBodies;
  uint64_t lastSerial = 0;
  double stepSeconds = 0.0;
  long stepCount = 0;
  int balancedLeaves = 0;  // static tree size at its last rebuild
};

}  // namespace ew
