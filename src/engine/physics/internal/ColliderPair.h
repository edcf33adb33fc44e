#pragma once
// Two colliders touching or overlapping, in the fixed order events are sent in.
#include "engine/physics/internal/PhysicsState.h"

namespace ew::physics {

// Colliders are ordered by their object's id, then by their world entry.
inline bool colliderBefore(const ColliderState* x, const ColliderState* y) {
  return x->objectId != y->objectId ? x->objectId < y->objectId : x->serial < y->serial;
}

struct ColliderPair {
  ColliderState* a;  // a before b
  ColliderState* b;
  bool trigger;

  // Puts the two sides in order.
  static ColliderPair of(ColliderState* x, ColliderState* y, bool trigger) {
    return colliderBefore(y, x) ? ColliderPair{y, x, trigger} : ColliderPair{x, y, trigger};
  }
  bool sameColliders(const ColliderPair& o) const { return a == o.a && b == o.b; }
};

inline bool pairBefore(const ColliderPair& x, const ColliderPair& y) {
  if (x.a != y.a) return colliderBefore(x.a, y.a);
  if (x.b != y.b) return colliderBefore(x.b, y.b);
  return false;
}

}  // namespace ew::physics
