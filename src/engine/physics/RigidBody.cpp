/*
 * Gives one view of a body's velocity whether or not it is in a physics world. While state_ is
 * set, reads come from the Bullet body; otherwise the stored fields answer. The lifecycle hooks
 * pass the body to the world, and do nothing when the engine has none.
 */
#include "engine/physics/RigidBody.h"

#include <glm/trigonometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsState.h"

namespace ew {

Vec3 RigidBody::velocity() const {
  return state_ ? physics::toEw(state_->rb->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(const Vec3& v) {
  velocity_ = v;
  if (!state_) return;
  state_->rb->setLinearVelocity(physics::toBt(v));
  // Bullet does not move a sleeping body, so it is woken for the new velocity to take effect.
  state_->rb->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
  return glm::degrees(state_ ? physics::toEw(state_->rb->getAngularVelocity()) : angularVelocity_);
}

void RigidBody::setAngularVelocity(const Vec3& degreesPerSecond) {
  angularVelocity_ = glm::radians(degreesPerSecond);
  if (!state_) return;
  state_->rb->setAngularVelocity(physics::toBt(angularVelocity_));
  state_->rb->activate(true);
}

void RigidBody::onEnable() {
  if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->bodyEnabled(*this);
}

void RigidBody::onDisable() {
  if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->bodyDisabled(*this);
}

void RigidBody::onDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->bodyDestroyed(*this);
}

}  // namespace ew
