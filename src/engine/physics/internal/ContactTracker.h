#pragma once
// Turns Bullet's contact manifolds (solid pairs) and the trigger pass's overlaps into begin / enter /
// exit events between colliders, and sends them.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/physics/internal/ColliderPair.h"
#include "engine/physics/internal/PhysicsState.h"

namespace ew::physics {

enum class EventKind : uint8_t { TriggerExit, CollisionBegin, TriggerEnter };

// One event between two world entries. Handlers may destroy or switch off anything while events are
// sent: an entry that leaves the world is retired (kept, marked, until the step is over), and while
// neither of an event's entries is retired, their colliders, objects and bodies are all there.
struct ContactEvent {
  EventKind kind;
  ColliderState* a;
  ColliderState* b;
};

class ContactTracker {
 public:
  // Reads the solid pairs touching now from the dispatcher's manifolds, adds the trigger pairs
  // overlapping now (sorted), compares them with those of the previous step and returns the events
  // in the order they are sent.
  std::vector<ContactEvent> update(btDispatcher& dispatcher, const std::vector<KeyedPair>& triggerPairs);
  // Drops the pairs of a collider that leaves the world, without events.
  void forget(ColliderState& c);
  size_t size() const { return tracked_.size(); }

 private:
  void collect(btDispatcher& dispatcher, const std::vector<KeyedPair>& triggerPairs);
  static ContactEvent eventFor(EventKind kind, const ColliderPair& p);

  // Pairs are kept with their sides' keys: comparing two reads no collider.
  std::vector<KeyedPair> tracked_;     // sorted; touching at the last step
  std::vector<ColliderPair> touches_;  // scratch: solid contacts at this step
  std::vector<KeyedPair> solids_;      // scratch: solid pairs touching at this step
  std::vector<KeyedPair> now_;         // scratch: all pairs touching at this step
  std::vector<ColliderPair> ended_;    // scratch: trigger pairs that stopped overlapping
  std::vector<ColliderPair> began_;    // scratch: pairs that started touching
};

// Sends the events to both sides; skips whatever was destroyed or switched off meanwhile.
void dispatchEvents(const std::vector<ContactEvent>& events);

}  // namespace ew::physics
