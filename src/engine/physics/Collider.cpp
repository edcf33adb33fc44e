#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace ew {

// The world takes it in before its next step (after the builder has set its sizes).
void Collider::onEnable() {
  if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->colliderEnabled(*this);
}

// Out at once: nothing is left pointing at an object about to go.
void Collider::onDisable() {
  if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->colliderDisabled(*this);
}

}  // namespace ew
