// The step: bring code's changes in, one Bullet step, write dynamic bodies out, send events.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/WorldImpl.h"

namespace ew {

using namespace physics;

namespace {

BodyProps propsOf(const RigidBody& b) {
  return {b.mass, b.useGravity, b.isKinematic, b.freezeRotation, b.drag, b.angularDrag};
}

// Bullet damps by (1 - d)^dt; the engine's drag is a decay rate: e^(-drag dt).
btScalar dampingOf(float rate) { return btScalar(1.0 - std::exp(-double(std::max(rate, 0.f)))); }

bool samePose(const btTransform& a, const btTransform& b) {
  const btVector3 d = a.getOrigin() - b.getOrigin();
  const btScalar scale = 1 + a.getOrigin().length();
  return d.length() <= 1e-5f * scale && std::abs(a.getRotation().dot(b.getRotation())) >= 1 - 1e-7f;
}

void configure(btRigidBody& rb, const btCompoundShape& compound, const BodyProps& p, const Vec3& gravity) {
  int flags = rb.getCollisionFlags();
  if (p.isKinematic) {
    rb.setMassProps(0, btVector3(0, 0, 0));
  } else {
    float mass = p.mass;
    if (!(mass > 0.f) || !std::isfinite(mass)) {
      log("Rigid body mass must be positive; 1 is used");
      mass = 1.f;
    }
    btVector3 inertia(0, 0, 0);
    if (compound.getNumChildShapes() > 0) compound.calculateLocalInertia(mass, inertia);
    rb.setMassProps(mass, inertia);
  }
  // setMassProps(0) marks the body static: a kinematic body must not be.
  flags &= ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (p.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb.setCollisionFlags(flags);
  rb.forceActivationState(p.isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  rb.setDamping(dampingOf(p.drag), dampingOf(p.angularDrag));
  rb.setAngularFactor(p.freezeRotation ? 0.f : 1.f);
  const bool gravityOn = p.useGravity && !p.isKinematic;
  rb.setFlags(gravityOn ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb.setGravity(gravityOn ? toBt(gravity) : btVector3(0, 0, 0));
  if (p.isKinematic) {
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  }
  rb.updateInertiaTensor();
}

// Continuous collision for fast bodies: sweep when a step moves more than half the smallest extent.
void configureCcd(btRigidBody& rb, const btCompoundShape& compound) {
  if (compound.getNumChildShapes() == 0) return rb.setCcdMotionThreshold(0);
  btVector3 mn, mx;
  compound.getAabb(btTransform::getIdentity(), mn, mx);
  const btVector3 half = (mx - mn) * 0.5f;
  const btScalar smallest = std::min({half.x(), half.y(), half.z()});
  rb.setCcdMotionThreshold(smallest * 0.5f);
  rb.setCcdSweptSphereRadius(smallest * 0.4f);
}

}  // namespace

// The object's world scale. While every object above it is scaled evenly, no rotation changes it, and
// it is the product of the local scales: no world matrix is needed to see whether it changed.
Vec3 physics::worldScaleOf(const SceneObject& o) {
  Vec3 scale = glm::abs(o.transform().localScale());
  for (const SceneObject* p = o.parent(); p; p = p->parent()) {
    const Vec3 s = glm::abs(p->transform().localScale());
    if (s.x != s.y || s.y != s.z) return o.transform().lossyScale();
    scale *= s.x;
  }
  return scale;
}


btTransform PhysicsWorld::Impl::partPose(const BodyState& bs, const ColliderState& cs) const {
  const Transform& bt = bs.object->transform();
  const Transform& t = cs.object->transform();
  const Quat inv = glm::inverse(bt.rotation());
  return toBt(inv * (t.transformPoint(cs.collider->center) - bt.position()), glm::normalize(inv * t.rotation()));
}

void PhysicsWorld::Impl::rebuildBody(BodyState& bs) {
  if (bs.inWorld) world.removeRigidBody(bs.rb.get());
  bs.inWorld = false;
  auto compound = std::make_unique<btCompoundShape>(true, int(bs.solids.size()));
  for (ColliderState* cs : bs.solids) {
    cs->pose = partPose(bs, *cs);
    cs->seenVersion = cs->object->transform().version();
    compound->addChildShape(cs->pose, cs->shape.get());
  }
  bs.rb->setCollisionShape(compound.get());
  bs.compound = std::move(compound);  // the old one is out of every pair now
  bs.applied = propsOf(*bs.body);
  configure(*bs.rb, *bs.compound, bs.applied, gravity);
  configureCcd(*bs.rb, *bs.compound);
  const Transform& t = bs.object->transform();
  const btTransform pose = toBt(t.position(), t.rotation());
  bs.rb->setWorldTransform(pose);
  bs.rb->setInterpolationWorldTransform(pose);
  bs.syncedVersion = t.version();
  const Role role = bs.applied.isKinematic ? Role::KinematicSolid : Role::DynamicSolid;
  // With no solid part there is nothing for Bullet to pair: no group and no mask keep the body out
  // of the broadphase's trees (its triggers are the trigger pass's).
  const bool solid = !bs.solids.empty();
  world.addRigidBody(bs.rb.get(), solid ? groupOf(role) : 0, solid ? maskOf(role) : 0);
  bs.inWorld = true;
  bs.rebuild = false;
}

namespace {

// A root whose scale is the one its shape was built for (the common case: nothing scales it): its
// world scale is its local one, and there is nothing to rebuild. Asked before every move, inline.
inline bool rootAtBuiltScale(const ColliderState& cs) {
  return !cs.object->parent() && glm::abs(cs.object->transform().localScale()) == cs.builtScale;
}

}  // namespace

// Callers look only at colliders whose transform changed; the world scale comes from the local
// scales without a world matrix while they are even.
bool PhysicsWorld::Impl::reshapeIfScaled(ColliderState& cs) {
  if (rootAtBuiltScale(cs)) return false;
  const Vec3 scale = worldScaleOf(*cs.object);
  if (glm::all(glm::lessThanEqual(glm::abs(scale - cs.builtScale), Vec3(1e-6f)))) return false;
  BuiltShape built = Access::buildShape(*cs.collider, scale);
  if (!built.shape) return false;  // keeps the last usable shape (logged)
  cs.builtScale = scale;
  if (cs.own) {
    // Existing pairs hold algorithms made for the old shape.
    if (btBroadphaseProxy* h = cs.own->getBroadphaseHandle()) broadphase.getOverlappingPairCache()->cleanProxyFromPairs(h, &dispatcher);
    cs.own->setCollisionShape(built.shape.get());
  }
  cs.shape = std::move(built.shape);
  cs.mesh = std::move(built.mesh);
  return true;
}

void PhysicsWorld::Impl::poseFromTransform(ColliderState& cs) {
  const Transform& t = cs.object->transform();
  if (cs.object->parent()) {
    cs.pose = toBt(t.transformPoint(cs.collider->center), t.rotation());
  } else {
    // A root's local values are its world ones: no world matrix to build. A sphere needs no turn.
    const Quat& q = t.localRotation();
    const Vec3& center = cs.collider->center;
    const Vec3 p = center == Vec3(0.f) ? t.localPosition() : t.localPosition() + q * (t.localScale() * center);
    if (cs.shape && cs.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
      cs.pose.getBasis().setIdentity();
      cs.pose.setOrigin(toBt(p));
    } else
      cs.pose = toBt(p, q);
  }
  if (cs.own) cs.own->setWorldTransform(cs.pose);
  cs.seenVersion = t.version();
}

void PhysicsWorld::Impl::placeOwn(ColliderState& cs) {
  if (!rootAtBuiltScale(cs)) reshapeIfScaled(cs);
  poseFromTransform(cs);
  if (cs.role == Role::StaticSolid) return setRole(cs, Role::MovedSolid);
  if (cs.role == Role::StaticTrigger) return setRole(cs, Role::MovingTrigger);
  if (cs.role == Role::MovedSolid) moveProxy(*cs.own);
}

// A body's triggers follow it where the step left it.
void PhysicsWorld::Impl::placeBodyTriggers() {
  for (auto& owned : bodies)
    for (ColliderState* cs : owned->triggers) {
      if (cs->object->transform().version() == cs->seenVersion) continue;
      if (!rootAtBuiltScale(*cs)) reshapeIfScaled(*cs);
      poseFromTransform(*cs);
    }
}

void PhysicsWorld::Impl::syncBodiesIn() {
  for (auto& owned : bodies) {
    BodyState& bs = *owned;
    if (propsOf(*bs.body) != bs.applied) bs.rebuild = true;
    bool reshaped = false;
    for (ColliderState* cs : bs.solids)
      if (cs->object->transform().version() != cs->seenVersion) reshaped |= reshapeIfScaled(*cs);
    if (bs.rebuild || reshaped) rebuildBody(bs);
    const Transform& t = bs.object->transform();
    if (t.version() != bs.syncedVersion) {
      const btTransform pose = toBt(t.position(), t.rotation());
      bs.rb->setWorldTransform(pose);
      if (!bs.applied.isKinematic) {
        bs.rb->setInterpolationWorldTransform(pose);
        bs.rb->activate(true);
      }
      bs.syncedVersion = t.version();
    }
    bool partsMoved = false;
    for (size_t i = 0; i < bs.solids.size(); ++i) {
      ColliderState& cs = *bs.solids[i];
      if (cs.object->transform().version() == cs.seenVersion) continue;
      cs.seenVersion = cs.object->transform().version();
      const btTransform pose = partPose(bs, cs);
      if (samePose(pose, cs.pose)) continue;
      cs.pose = pose;
      bs.compound->updateChildTransform(int(i), pose, false);
      partsMoved = true;
    }
    if (partsMoved) bs.compound->recalculateLocalAabb();
  }
}

void PhysicsWorld::Impl::syncMovedIn() {
  for (ColliderState* n : polled)
    if (n->object->transform().version() != n->seenVersion) n->transformChanged(n->object->transform());
  for (ColliderState* n : moved) {
    n->queued = false;
    for (ColliderState* cs = n; cs; cs = cs->nextWatched) placeOwn(*cs);
  }
  moved.clear();
}

void PhysicsWorld::Impl::syncBodiesOut() {
  for (auto& owned : bodies) {
    BodyState& bs = *owned;
    if (bs.applied.isKinematic || !bs.rb->isActive()) continue;
    const btTransform& pose = bs.rb->getWorldTransform();
    bs.object->transform().setPositionAndRotation(toEw(pose.getOrigin()), toEw(pose.getRotation()));
    bs.syncedVersion = bs.object->transform().version();
    for (ColliderState* cs : bs.solids) cs->seenVersion = cs->object->transform().version();
  }
}

// Colliders that stop moving settle into the broadphase's static tree one insertion at a time, which
// builds a poor tree; after a large batch (a scene load) it is rebuilt from scratch.
void PhysicsWorld::Impl::rebalanceStaticTree() {
  btDbvt& fixed = broadphase.m_sets[1];
  if (fixed.m_leaves < 256 || fixed.m_leaves < balancedLeaves + balancedLeaves / 4) return;
  fixed.optimizeTopDown();
  balancedLeaves = fixed.m_leaves;
}

void PhysicsWorld::Impl::step(float dt) {
  flushPending();
  syncBodiesIn();
  syncMovedIn();
  if (dt > 0.f) world.stepSimulation(dt, 0);  // exactly one step of dt
  rebalanceStaticTree();
  syncBodiesOut();
  placeBodyTriggers();
  dispatchEvents(tracker.update(dispatcher, triggers.find(broadphase.statics())));
  retired.clear();  // no event refers to them any more
}

// --- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(engine)) {
  engine_.addSystem(this);
  for (Collider* c : engine_.findAll<Collider>()) impl_->pendingColliders.push_back(ref(c));
  for (RigidBody* b : engine_.findAll<RigidBody>()) impl_->pendingBodies.push_back(ref(b));
}

PhysicsWorld::~PhysicsWorld() {
  engine_.removeSystem(this);
  impl_.reset();
}

void PhysicsWorld::setGravity(const Vec3& g) {
  impl_->gravity = g;
  impl_->world.setGravity(toBt(g));
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::trackedPairCount() const { return impl_->tracker.size(); }

void PhysicsWorld::afterFixedUpdate() {
  const auto start = std::chrono::steady_clock::now();
  impl_->step(engine_.time().fixedDeltaTime);
  impl_->stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ++impl_->stepCount;
}

double PhysicsWorld::stepSeconds() const { return impl_->stepSeconds; }
long PhysicsWorld::stepCount() const { return impl_->stepCount; }

void PhysicsWorld::beforeSceneUnload(Scene&) {
  // The scene's colliders and bodies leave one by one as their objects are torn down; entries
  // still waiting to come in are dropped with them.
  std::erase_if(impl_->pendingColliders, [](const Ref<Collider>& r) { return !r; });
  std::erase_if(impl_->pendingBodies, [](const Ref<RigidBody>& r) { return !r; });
}

void PhysicsWorld::colliderEnabled(Collider& c) { impl_->pendingColliders.push_back(ref(c)); }
void PhysicsWorld::colliderDisabled(Collider& c) { impl_->removeCollider(c); }
void PhysicsWorld::bodyEnabled(RigidBody& b) { impl_->pendingBodies.push_back(ref(b)); }
void PhysicsWorld::bodyDisabled(RigidBody& b) { impl_->removeBody(b); }
void PhysicsWorld::bodyDestroyed(RigidBody& b) {
  // Colliders that stay live find their new owner (a higher body, or none) at the next step.
  std::vector<Collider*> found;
  b.object().getAllInChildren(found);
  for (Collider* c : found)
    if (c->live() && !Access::state(*c)) impl_->pendingColliders.push_back(ref(c));
}

}  // namespace ew
