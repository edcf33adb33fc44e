#pragma once
// Turns Bullet's contact manifolds (solid pairs) and the trigger pass's overlaps into begin / enter /
// exit events between colliders, and sends them.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/internal/ColliderPair.h"
#include "engine/physics/internal/PhysicsState.h"

namespace ew::physics {

enum class EventKind : uint8_t { TriggerExit, CollisionBegin, TriggerEnter };

// One event, held by weak references: handlers may destroy anything while events are sent. While
// both colliders are still the same world entries, their objects and bodies are still there too.
struct ContactEvent {
  EventKind kind;
  Ref<Collider> a, b;
  uint64_t serialA = 0, serialB = 0;  // the colliders' world entries the event is about
};

class ContactTracker {
 public:
  // Reads the solid pairs touching now from the dispatcher's manifolds, adds the trigger pairs
  // overlapping now (sorted), compares them with those of the previous step and returns the events
  // in the order they are sent.
  std::vector<ContactEvent> update(btDispatcher& dispatcher, const std::vector<ColliderPair>& triggerPairs);
  // Drops the pairs of a collider that leaves the world, without events.
  void forget(ColliderState& c);
  size_t size() const { return tracked_.size(); }

 private:
  void collect(btDispatcher& dispatcher, const std::vector<ColliderPair>& triggerPairs);
  static ContactEvent eventFor(EventKind kind, const ColliderPair& p);

  std::vector<ColliderPair> tracked_;  // sorted; touching at the last step
  std::vector<ColliderPair> solids_;   // scratch: solid pairs touching at this step
  std::vector<ColliderPair> now_;      // scratch: all pairs touching at this step
};

// Sends the events to both sides; skips whatever was destroyed or switched off meanwhile.
void dispatchEvents(const std::vector<ContactEvent>& events);

}  // namespace ew::physics
