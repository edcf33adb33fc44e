/*
 * Moves a fireball by a fixed step per update, toward tagged targets or straight ahead. seek()
 * refreshes one distance per target, and update() then tests all three together for the forward
 * flight.
 */
#include "race/fireforward.h"

#include "engine/core/Engine.h"
#include "state/Names.h"

namespace emberwing {

void fireforward::start() {
  onee = false;
  invoke(&fireforward::diss, kLifetime);
  obj1 = ew::ref(engine().findWithTag(tag::dragon1));
  obj2 = ew::ref(engine().findWithTag(tag::dragon2));
  obj3 = ew::ref(engine().findWithTag(tag::dragon3));
  invoke(&fireforward::missiless, kArmDelay);
}

void fireforward::missiless() { onee = true; }

void fireforward::diss() { engine().destroy(object()); }

// One target: measure from where the fireball is now and, when armed and near, step toward it.
// A missing target is looked up again and keeps its last distance.
void fireforward::seek(ew::Ref<ew::SceneObject>& target, const char* tagName, float& distance) {
  ew::SceneObject* t = target.get();
  if (!t) {
    target = ew::ref(engine().findWithTag(tagName));
    // The distance stays at 0 for a target never found yet, which also holds back the forward step
    // in update().
    return;
  }
  ew::Transform& self = object().transform();
  const ew::Vec3 at = t->transform().position();
  distance = glm::length(at - self.position());
  if (distance <= kHomingRange && onee) self.setPosition(ew::moveTowards(self.position(), at, kHomingStep));
}

void fireforward::update() {
  // Each call measures from where the one before left the fireball, so the order counts when two
  // targets are in range.
  seek(obj1, tag::dragon1, distanceBetweenObjects);
  seek(obj2, tag::dragon2, distanceBetweenObjects1);
  seek(obj3, tag::dragon3, distanceBetweenObjects2);
  // One target at 1151 stops the fireball: too near for the forward step, too far for homing.
  if (distanceBetweenObjects >= kClearAhead && distanceBetweenObjects1 >= kClearAhead && distanceBetweenObjects2 >= kClearAhead) {
    ew::Transform& self = object().transform();
    self.setPosition(self.position() + ew::Vec3(0.f, 0.f, kForwardStep));
  }
}

void fireforward::onTriggerEnter(ew::SceneObject& other) {
  if (other.compareTag(tag::oppo) || other.compareTag(tag::Hurdles)) engine().destroy(object());
}

}  // namespace emberwing
