#pragma once
// Two colliders touching or overlapping, in the fixed order events are sent in.
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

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
};

inline bool pairBefore(const ColliderPair& x, const ColliderPair& y) {
  if (x.a != y.a) return colliderBefore(x.a, y.a);
  if (x.b != y.b) return colliderBefore(x.b, y.b);
  return false;
}

// A pair with its sides' keys copied out, so that sorting many pairs reads no collider. Serials are
// unique: the keys order pairs as pairBefore does.
struct KeyedPair {
  uint64_t aObject, aSerial, bObject, bSerial;
  ColliderPair pair;
  bool operator<(const KeyedPair& o) const {
    return std::tie(aObject, aSerial, bObject, bSerial) < std::tie(o.aObject, o.aSerial, o.bObject, o.bSerial);
  }
};

inline KeyedPair keyed(const ColliderPair& p) { return {p.a->objectId, p.a->serial, p.b->objectId, p.b->serial, p}; }
inline bool sameKeys(const KeyedPair& x, const KeyedPair& y) {
  return x.aSerial == y.aSerial && x.bSerial == y.bSerial;  // serials are unique
}

// The pairs with their keys, in pairBefore's order.
inline void sortPairs(const std::vector<ColliderPair>& pairs, std::vector<KeyedPair>& sorted) {
  sorted.clear();
  for (const ColliderPair& p : pairs) sorted.push_back(keyed(p));
  std::sort(sorted.begin(), sorted.end());
}

}  // namespace ew::physics
