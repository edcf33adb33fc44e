#pragma once
// Turns Bullet's contact manifolds into begin / enter / exit events between colliders, and sends them.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/internal/PhysicsState.h"

namespace ew::physics {

enum class EventKind : uint8_t { TriggerExit, CollisionBegin, TriggerEnter };

// One event, held by weak references: handlers may destroy anything while events are sent.
struct ContactEvent {
  EventKind kind;
  Ref<Collider> a, b;
  uint64_t serialA = 0, serialB = 0;  // the colliders' world entries the event is about
  Ref<SceneObject> objectA, bodyObjectA, objectB, bodyObjectB;  // body objects null when none or the same
};

class ContactTracker {
 public:
  // Reads the pairs touching now from the dispatcher's manifolds, compares them with those of the
  // previous step and returns the events in the order they are sent.
  std::vector<ContactEvent> update(btDispatcher& dispatcher);
  // Drops the pairs of a collider that leaves the world, without events.
  void forget(ColliderState& c);
  size_t size() const { return tracked_.size(); }

 private:
  struct Pair {
    ColliderState* a;  // a before b in dispatch order
    ColliderState* b;
    bool trigger;
  };
  static bool before(const Pair& x, const Pair& y);
  void collect(btDispatcher& dispatcher);
  static ContactEvent eventFor(EventKind kind, const Pair& p);

  std::vector<Pair> tracked_;  // sorted; touching at the last step
  std::vector<Pair> now_;      // scratch: touching at this step
};

// Sends the events to both sides; skips whatever was destroyed or switched off meanwhile.
void dispatchEvents(const std::vector<ContactEvent>& events);

}  // namespace ew::physics
