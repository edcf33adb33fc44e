// Colliders and bodies entering and leaving the world, roles, proxies and watching.
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/ShapeBuilder.h"
#include "engine/physics/internal/WorldImpl.h"

namespace ew::physics {

namespace {

enum Group : int {
  kDynamic = 1 << 0,
  kKinematic = 1 << 1,
  kStatic = 1 << 2,
  kMoved = 1 << 3,
  kStaticTrigger = 1 << 4,
  kMovingTrigger = 1 << 5,
};

RigidBody* ownerOf(const Collider& c) { return c.object().getInParent<RigidBody>(); }

}  // namespace

int groupOf(Role r) {
  switch (r) {
    case Role::DynamicSolid: return kDynamic;
    case Role::KinematicSolid: return kKinematic;
    case Role::StaticSolid: return kStatic;
    case Role::MovedSolid: return kMoved;
    case Role::StaticTrigger: return kStaticTrigger;
    case Role::MovingTrigger: return kMovingTrigger;
  }
  return 0;
}

// Bullet's pairs: two solids, at least one of them on a dynamic body (symmetric by construction:
// each row lists the groups whose row lists it back). Triggers are never in Bullet.
int maskOf(Role r) {
  switch (r) {
    case Role::DynamicSolid: return kDynamic | kKinematic | kStatic | kMoved;
    case Role::KinematicSolid: return kDynamic;
    case Role::StaticSolid: return kDynamic;
    case Role::MovedSolid: return kDynamic;
    case Role::StaticTrigger: return 0;
    case Role::MovingTrigger: return 0;
  }
  return 0;
}

bool isStaticRole(Role r) { return r == Role::StaticSolid || r == Role::StaticTrigger; }

}  // namespace ew::physics

namespace ew {

using namespace physics;

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
  world.setGravity(toBt(gravity));
  // Statics live in the broadphase's grid. Moving proxies meet each other in one tree-tree pass per
  // step; those that stopped settle in Bullet's fixed tree, which is not re-optimised in proportion to
  // its size (it is rebuilt after big batches instead).
  broadphase.m_deferedcollide = true;
  broadphase.m_fupdates = 0;
}

PhysicsWorld::Impl::~Impl() {
  for (auto& cs : colliders) {
    if (cs->own) removeProxy(*cs->own);
    if (cs->watching && cs->object->transform().watcher() == cs.get()) cs->object->transform().setWatcher(nullptr);
    Access::state(*cs->collider) = nullptr;
  }
  for (auto& bs : bodies) {
    if (bs->inWorld) world.removeRigidBody(bs->rb.get());
    Access::storedVelocity(*bs->body) = toEw(bs->rb->getLinearVelocity());
    Access::state(*bs->body) = nullptr;
  }
}

// --- proxies ---------------------------------------------------------------------------------

namespace {

void aabbOf(const btCollisionObject& co, btVector3& mn, btVector3& mx) {
  co.getCollisionShape()->getAabb(co.getWorldTransform(), mn, mx);
  const btVector3 slack(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  mn -= slack;
  mx += slack;
}

void applyRoleFlags(btCollisionObject& co, Role role) {
  int flags = co.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  const bool trigger = role == Role::StaticTrigger || role == Role::MovingTrigger;
  if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // Static: never tested unless something active is near. Moved: wakes bodies it touches.
  flags |= isStaticRole(role) ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
  co.setCollisionFlags(flags);
  co.forceActivationState(isStaticRole(role) ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
}

}  // namespace

// The collision object that stands for a solid without a body in Bullet, made on first need.
// Triggers have none: they are not in Bullet.
btCollisionObject& PhysicsWorld::Impl::ownObject(ColliderState& cs) {
  if (!cs.own) {
    cs.own = std::make_unique<btCollisionObject>();
    cs.own->setCollisionShape(&shapeOf(cs, broadphase.statics()));
    cs.own->setUserPointer(&cs);
    cs.own->setUserIndex(kColliderObject);
    cs.own->setUserIndex2(cs.body ? int(cs.body->serial) : 0);
    cs.own->setWorldTransform(cs.pose);
    applyRoleFlags(*cs.own, cs.role);
  }
  return *cs.own;
}

// A static solid's proxy, made the first time Bullet meets it.
btBroadphaseProxy* PhysicsWorld::Impl::staticProxy(ColliderState& cs) {
  btCollisionObject& co = ownObject(cs);
  if (!co.getBroadphaseHandle()) co.setBroadphaseHandle(broadphase.proxyFor(cs.gridEntry, &co, groupOf(cs.role), maskOf(cs.role)));
  return co.getBroadphaseHandle();
}

// A static solid goes into Bullet's grid, a moved one into Bullet's moving tree; triggers go to the
// trigger pass. Every collider that moves is one of the trigger pass's moving colliders.
void PhysicsWorld::Impl::enterRole(ColliderState& cs) {
  if (cs.own) applyRoleFlags(*cs.own, cs.role);
  switch (cs.role) {
    case Role::StaticSolid: {
      btVector3 mn, mx;
      cs.shape->getAabb(cs.pose, mn, mx);
      const bool exact = cs.shape->getShapeType() == BOX_SHAPE_PROXYTYPE && cs.pose.getBasis() == btMatrix3x3::getIdentity();
      cs.gridEntry = broadphase.fileStatic(mn, mx, &cs, exact ? kExactBoxBits : 0);
      if (exact && !cs.own) cs.shape.reset();  // made again from the grid's copy when needed
      broadphase.meetMoving(cs.gridEntry);
      break;
    }
    case Role::MovedSolid: {
      btCollisionObject& co = ownObject(cs);
      btVector3 mn, mx;
      aabbOf(co, mn, mx);
      co.setBroadphaseHandle(broadphase.createProxy(mn, mx, co.getCollisionShape()->getShapeType(), &co, groupOf(cs.role), maskOf(cs.role), &dispatcher));
      triggers.addMover(cs);
      break;
    }
    case Role::StaticTrigger: triggers.addStaticTrigger(cs); break;
    default: triggers.addMover(cs); break;  // a trigger that moves
  }
}

void PhysicsWorld::Impl::leaveRole(ColliderState& cs) {
  if (cs.own) removeProxy(*cs.own);
  if (cs.mover >= 0) triggers.removeMover(cs);
  if (cs.gridEntry == kNoGridEntry) return;
  if (cs.role == Role::StaticSolid) {
    broadphase.unfileStatic(cs.gridEntry);
    cs.gridEntry = kNoGridEntry;
  } else {
    triggers.removeStaticTrigger(cs);
  }
}

void PhysicsWorld::Impl::removeProxy(btCollisionObject& co) {
  btBroadphaseProxy* h = co.getBroadphaseHandle();
  if (!h) return;
  broadphase.destroyProxy(h, &dispatcher);  // drops its pairs, their algorithms and manifolds
  co.setBroadphaseHandle(nullptr);
}

void PhysicsWorld::Impl::moveProxy(btCollisionObject& co) {
  btVector3 mn, mx;
  aabbOf(co, mn, mx);
  broadphase.setAabb(co.getBroadphaseHandle(), mn, mx, &dispatcher);
}

void PhysicsWorld::Impl::setRole(ColliderState& cs, Role role) {
  shapeOf(cs, broadphase.statics());  // while its grid entry is still there
  leaveRole(cs);
  cs.role = role;
  enterRole(cs);  // a fresh proxy: pairs the old group filtered out are found now
}

// --- watching ----------------------------------------------------------------------------------

// The first collider without a body on the object, or null.
ColliderState* PhysicsWorld::Impl::firstWatching(SceneObject& o) {
  auto* w = dynamic_cast<ColliderState*>(o.transform().watcher());
  if (w && w->movedList == &moved) return w;
  for (ColliderState* p : polled)
    if (p->object == &o) return p;
  return nullptr;
}

void PhysicsWorld::Impl::watch(ColliderState& cs) {
  cs.watched = true;
  if (ColliderState* first = firstWatching(*cs.object)) {
    cs.nextWatched = first->nextWatched;
    first->nextWatched = &cs;
    return;
  }
  Transform& t = cs.object->transform();
  cs.movedList = &moved;
  if (!t.watcher()) {
    t.setWatcher(&cs);
    cs.watching = true;
  } else {
    log("Physics: another watcher holds a collider's transform; it is polled every step");
    polled.push_back(&cs);
  }
}

void PhysicsWorld::Impl::unwatch(ColliderState& cs) {
  cs.watched = false;
  if (!cs.firstOnObject()) {
    for (ColliderState* p = firstWatching(*cs.object); p; p = p->nextWatched)
      if (p->nextWatched == &cs) {
        p->nextWatched = cs.nextWatched;
        break;
      }
    cs.nextWatched = nullptr;
    return;
  }
  // The next collider on the object, if any, takes over the watching.
  Transform& t = cs.object->transform();
  ColliderState* next = cs.nextWatched;
  if (next) {
    next->movedList = cs.movedList;
    next->watching = cs.watching;
    next->queued = cs.queued;
  }
  if (cs.watching && t.watcher() == &cs) t.setWatcher(next);
  if (cs.queued) std::replace(moved.begin(), moved.end(), &cs, next);
  std::replace(polled.begin(), polled.end(), &cs, next);
  std::erase(moved, nullptr);
  std::erase(polled, nullptr);
  cs.movedList = nullptr;
  cs.nextWatched = nullptr;
  cs.queued = cs.watching = false;
}

// --- colliders -------------------------------------------------------------------------------

void PhysicsWorld::Impl::addCollider(Collider& c) {
  BodyState* body = nullptr;
  if (RigidBody* owner = ownerOf(c)) {
    body = Access::state(*owner);
    if (!body) return;  // its body is off: the collider comes in with it
  }
  auto cs = std::make_unique<ColliderState>();
  cs->collider = &c;
  cs->object = &c.object();
  cs->objectId = c.object().id();
  cs->builtScale = worldScaleOf(c.object());
  BuiltShape built = Access::buildShape(c, cs->builtScale);
  if (!built.shape) return;
  const bool isMesh = built.mesh != nullptr;
  cs->mesh = std::move(built.mesh);
  cs->shape = std::move(built.shape);
  cs->serial = ++lastSerial;
  cs->seenVersion = c.object().transform().version();
  cs->body = body;
  if (!body || c.isTrigger) {
    const Transform& t = c.object().transform();
    cs->pose = toBt(t.transformPoint(c.center), t.rotation());
    cs->role = body ? Role::MovingTrigger : (c.isTrigger ? Role::StaticTrigger : Role::StaticSolid);
    enterRole(*cs);
  }
  if (body) {
    if (c.isTrigger) {
      body->triggers.push_back(cs.get());
    } else {
      if (isMesh && !body->body->isKinematic) log("Physics: a mesh collider on a dynamic body collides poorly; use convex shapes");
      body->solids.push_back(cs.get());
      body->rebuild = true;
      triggers.addMover(*cs);  // body parts meet triggers
    }
  } else {
    watch(*cs);
  }
  Access::state(c) = cs.get();
  cs->index = uint32_t(colliders.size());
  colliders.push_back(std::move(cs));
}

void PhysicsWorld::Impl::removeCollider(Collider& c) {
  ColliderState* cs = Access::state(c);
  if (!cs) return;
  tracker.forget(*cs);
  leaveRole(*cs);
  if (BodyState* b = cs->body) {
    std::erase(b->triggers, cs);
    if (std::find(b->solids.begin(), b->solids.end(), cs) != b->solids.end()) {
      std::erase(b->solids, cs);
      // The compound still points at this part's shape: out of the world until it is rebuilt.
      if (b->inWorld) world.removeRigidBody(b->rb.get());
      b->inWorld = false;
      b->rebuild = true;
    }
  }
  if (cs->watched) unwatch(*cs);
  Access::state(c) = nullptr;
  cs->retired = true;
  const size_t i = cs->index;
  std::swap(colliders[i], colliders.back());
  colliders[i]->index = uint32_t(i);
  retired.push_back(std::move(colliders.back()));
  colliders.pop_back();
}

// --- bodies ----------------------------------------------------------------------------------

void PhysicsWorld::Impl::addBody(RigidBody& b) {
  auto bs = std::make_unique<BodyState>();
  bs->body = &b;
  bs->object = &b.object();
  bs->serial = ++lastSerial;
  bs->compound = std::make_unique<btCompoundShape>(true, 0);
  btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, bs->compound.get());
  bs->rb = std::make_unique<btRigidBody>(info);
  bs->rb->setUserPointer(bs.get());
  bs->rb->setUserIndex(kBodyObject);
  bs->rb->setUserIndex2(int(bs->serial));
  bs->rb->setLinearVelocity(toBt(Access::storedVelocity(b)));
  bs->rb->setAngularVelocity(toBt(Access::storedAngular(b)));
  Access::state(b) = bs.get();
  bodies.push_back(std::move(bs));
  // Colliders beneath it that now belong to it (static, or a higher body's, until now).
  std::vector<Collider*> found;
  b.object().getAllInChildren(found);
  for (Collider* c : found) {
    if (!c->live() || ownerOf(*c) != &b) continue;
    removeCollider(*c);
    addCollider(*c);
  }
}

void PhysicsWorld::Impl::removeBody(RigidBody& b) {
  BodyState* bs = Access::state(b);
  if (!bs) return;
  std::vector<ColliderState*> parts = bs->solids;
  parts.insert(parts.end(), bs->triggers.begin(), bs->triggers.end());
  for (ColliderState* cs : parts) removeCollider(*cs->collider);
  if (bs->inWorld) world.removeRigidBody(bs->rb.get());
  Access::storedVelocity(b) = toEw(bs->rb->getLinearVelocity());
  Access::storedAngular(b) = toEw(bs->rb->getAngularVelocity());
  Access::state(b) = nullptr;
  std::erase_if(bodies, [&](const auto& p) { return p.get() == bs; });
}

void PhysicsWorld::Impl::flushPending() {
  auto newBodies = std::move(pendingBodies);
  pendingBodies.clear();
  for (auto& r : newBodies)
    if (RigidBody* b = r.get(); b && b->live() && !Access::state(*b)) addBody(*b);
  auto newColliders = std::move(pendingColliders);
  pendingColliders.clear();
  for (auto& r : newColliders)
    if (Collider* c = r.get(); c && c->live() && !Access::state(*c)) addCollider(*c);
  for (auto& bs : bodies)
    if (bs->rebuild) rebuildBody(*bs);
}

}  // namespace ew
