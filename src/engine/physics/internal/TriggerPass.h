#pragma once
// Which triggers overlap which colliders, judged after every step from where the shapes are now.
//
// Triggers stay out of Bullet: Bullet keeps a pair's contact points from step to step and only
// refreshes them, so a trigger that stops just off a face and then jumps through the box reads the
// old point as a deep overlap. Here nothing is kept: each step
//   - the moving colliders (triggers that move, bodies' parts, solids moved by code) are swept along
//     one axis to find their pairs among themselves,
//   - each moving trigger asks Bullet's static grid and the static triggers' grid for what is near it,
//     and each moving solid asks the static triggers' grid,
// and every candidate gets an exact shape test. Two statics never pair, nor a body with its own
// triggers, nor two solids (Bullet handles those).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/internal/ColliderPair.h"
#include "engine/physics/internal/PhysicsState.h"
#include "engine/physics/internal/StaticGrid.h"

namespace ew::physics {

// Grid entry bits: the entry's bounds are the collider's box exactly (a box with no rotation).
constexpr uint32_t kExactBoxBits = 1;

class TriggerPass {
 public:
  explicit TriggerPass(btCollisionDispatcher& dispatcher);

  void addStaticTrigger(ColliderState& cs);
  void removeStaticTrigger(ColliderState& cs);
  void addMover(ColliderState& cs);
  void removeMover(ColliderState& cs);

  // The overlapping pairs now, sorted, with their keys. `solids` is Bullet's grid of static solids
  // (items: colliders).
  const std::vector<KeyedPair>& find(const StaticGrid& solids);

 private:
  struct Mover {
    ColliderState* cs;
    btTransform pose;
    btVector3 mn, mx;
    int owner;  // the body's serial, 0 without a body
    bool trigger;
    std::uint32_t group;  // the collider's trigger group, 0 for none
  };
  void refresh();
  void sortAlongAxis();
  void sweep();
  void sweepWithin(const std::vector<uint32_t>& list);
  void sweepBetween(const std::vector<uint32_t>& x, const std::vector<uint32_t>& y);
  void consider(const Mover& a, const Mover& b);
  void againstStatics(const StaticGrid& solids);
  bool touching(const Mover& m, ColliderState& other, const btTransform& otherPose);
  bool touching(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b, const btTransform& tb);

  btCollisionDispatcher& dispatcher_;
  const StaticGrid* solids_ = nullptr;  // while finding
  btCollisionObject stand_[2];  // stand in for the two sides' collision objects in one-off tests
  StaticGrid staticTriggers_;
  std::vector<Mover> movers_;
  std::vector<uint32_t> order_;  // movers by their low bound along axis_
  // order_ split by trigger group (the first list: no group), each still in order; only the
  // groups present this step have a list.
  std::vector<std::pair<std::uint32_t, std::vector<uint32_t>>> byGroup_;
  size_t groupedMovers_ = 0;
  int axis_ = 0;
  bool reorder_ = true;
  size_t movingTriggers_ = 0;
  std::vector<StaticGrid::Query> queries_;                     // scratch: one per mover asking a grid
  std::vector<uint32_t> queryMover_;                           // scratch: the mover of each query
  struct Candidate {
    uint32_t mover, entry;  // the mover and the grid entry it may touch
    bool exact;             // the touch is settled: the grid's copy is the box
  };
  std::vector<Candidate> candidates_;                           // scratch: what a grid found
  std::vector<std::pair<ColliderState*, ColliderState*>> hits_;  // scratch: movers touching statics
  std::vector<ColliderPair> pairs_;
  std::vector<KeyedPair> keyed_;  // pairs_ in order, with their keys
};

// The world pose of a collider's shape now.
btTransform shapePose(const ColliderState& cs);

// The collider's shape. An unturned static box lets its shape go once filed (the grid's copy of its
// bounds is the box): it is made again from that copy when something needs it.
btCollisionShape& shapeOf(ColliderState& cs, const StaticGrid& solids);

}  // namespace ew::physics
