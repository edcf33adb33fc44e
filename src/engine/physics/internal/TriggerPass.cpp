#include "engine/physics/internal/TriggerPass.h"

#include <algorithm>
#include <numeric>

namespace ew::physics {

namespace {

bool isSphere(const btCollisionShape& s) { return s.getShapeType() == SPHERE_SHAPE_PROXYTYPE; }
bool isBox(const btCollisionShape& s) { return s.getShapeType() == BOX_SHAPE_PROXYTYPE; }
btScalar radiusOf(const btCollisionShape& s) { return static_cast<const btSphereShape&>(s).getRadius(); }
btVector3 halfOf(const btCollisionShape& s) { return static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin(); }

// How far a point lies outside [lo, hi] along one axis.
btScalar outside(btScalar v, btScalar lo, btScalar hi) { return v < lo ? lo - v : (v > hi ? v - hi : btScalar(0)); }

// A sphere and an axis-aligned box touch when the box's nearest point is within the radius.
bool sphereTouchesBounds(const btVector3& c, btScalar r, const StaticGrid::Box& b) {
  btScalar d2 = 0;
  for (int a = 0; a < 3; ++a) {
    const btScalar d = outside(c[a], b.mn[a], b.mx[a]);
    d2 += d * d;
  }
  return d2 <= r * r;
}

bool sphereTouchesBox(const btVector3& c, btScalar r, const btTransform& box, const btVector3& half) {
  const btVector3 local = box.invXform(c);
  StaticGrid::Box b{{-half.x(), -half.y(), -half.z()}, {half.x(), half.y(), half.z()}};
  return sphereTouchesBounds(local, r, b);
}

bool boundsOverlap(const btVector3& amn, const btVector3& amx, const btVector3& bmn, const btVector3& bmx) {
  return amn.x() <= bmx.x() && amx.x() >= bmn.x() && amn.y() <= bmx.y() && amx.y() >= bmn.y() && amn.z() <= bmx.z() && amx.z() >= bmn.z();
}

// Notes whether any contact of a one-off test is an overlap.
struct OverlapResult : btManifoldResult {
  OverlapResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {}
  void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override { overlap |= depth <= 0; }
  bool overlap = false;
};

}  // namespace

btTransform shapePose(const ColliderState& cs) {
  const bool part = cs.body && !cs.isTrigger();
  return part ? cs.body->rb->getWorldTransform() * cs.pose : cs.pose;
}

btCollisionShape& shapeOf(ColliderState& cs, const StaticGrid& solids) {
  if (!cs.shape) {
    const StaticGrid::Box& b = solids.bounds(cs.gridEntry);
    cs.shape = boxShape(btVector3(b.mx[0] - b.mn[0], b.mx[1] - b.mn[1], b.mx[2] - b.mn[2]) * btScalar(0.5));
  }
  return *cs.shape;
}

TriggerPass::TriggerPass(btCollisionDispatcher& dispatcher) : dispatcher_(dispatcher) {}

void TriggerPass::addStaticTrigger(ColliderState& cs) {
  btVector3 mn, mx;
  const btTransform pose = shapePose(cs);
  cs.shape->getAabb(pose, mn, mx);
  const bool exact = isBox(*cs.shape) && pose.getBasis() == btMatrix3x3::getIdentity();
  cs.gridEntry = staticTriggers_.insert(mn, mx, &cs, exact ? kExactBoxBits : 0);
}

void TriggerPass::removeStaticTrigger(ColliderState& cs) {
  staticTriggers_.remove(cs.gridEntry);
  cs.gridEntry = kNoGridEntry;
}

void TriggerPass::addMover(ColliderState& cs) {
  cs.mover = int32_t(movers_.size());
  const std::uint32_t group = cs.collider->triggerGroup;
  movers_.push_back({&cs, btTransform::getIdentity(), btVector3(0, 0, 0), btVector3(0, 0, 0), cs.body ? int(cs.body->serial) : 0,
                     cs.isTrigger(), group});
  if (cs.isTrigger()) ++movingTriggers_;
  if (group != 0) ++groupedMovers_;
  reorder_ = true;
}

void TriggerPass::removeMover(ColliderState& cs) {
  const auto i = size_t(cs.mover);
  if (movers_[i].trigger) --movingTriggers_;
  if (movers_[i].group != 0) --groupedMovers_;
  movers_[i] = movers_.back();
  movers_[i].cs->mover = int32_t(i);
  movers_.pop_back();
  cs.mover = -1;
  reorder_ = true;
}

void TriggerPass::refresh() {
  for (Mover& m : movers_) {
    m.pose = shapePose(*m.cs);
    const btCollisionShape& shape = *m.cs->shape;
    if (isSphere(shape)) {
      const btVector3 r(radiusOf(shape), radiusOf(shape), radiusOf(shape));
      m.mn = m.pose.getOrigin() - r;
      m.mx = m.pose.getOrigin() + r;
    } else {
      shape.getAabb(m.pose, m.mn, m.mx);
    }
  }
}

void TriggerPass::sortAlongAxis() {
  // Along the axis the movers spread most, each one's list of neighbours is shortest. The axis
  // changes only for a clearly better one, so that the order found last step is rarely thrown away.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (const Mover& m : movers_) {
    lo.setMin(m.mn);
    hi.setMax(m.mx);
  }
  const btVector3 spread = hi - lo;
  const int widest = spread.maxAxis();
  if (spread[widest] > 1.5f * spread[axis_]) {
    axis_ = widest;
    reorder_ = true;
  }
  const int axis = axis_;
  const auto lower = [&](uint32_t x, uint32_t y) { return movers_[x].mn[axis] < movers_[y].mn[axis]; };
  if (reorder_) {
    order_.resize(movers_.size());
    std::iota(order_.begin(), order_.end(), 0u);
    std::sort(order_.begin(), order_.end(), lower);
    reorder_ = false;
    return;
  }
  // Movers shift little between steps: last step's order is nearly sorted.
  for (size_t i = 1; i < order_.size(); ++i) {
    const uint32_t v = order_[i];
    size_t j = i;
    for (; j > 0 && lower(v, order_[j - 1]); --j) order_[j] = order_[j - 1];
    order_[j] = v;
  }
}

void TriggerPass::consider(const Mover& a, const Mover& b) {
  if (!a.trigger && !b.trigger) return;
  if (a.owner != 0 && a.owner == b.owner) return;  // a body and its own triggers
  if (!boundsOverlap(a.mn, a.mx, b.mn, b.mx)) return;
  if (touching(a, *b.cs, b.pose)) pairs_.push_back(ColliderPair::of(a.cs, b.cs, true));
}

// Every two movers of `list` whose spans along the axis overlap.
void TriggerPass::sweepWithin(const std::vector<uint32_t>& list) {
  const int axis = axis_;
  for (size_t i = 0; i < list.size(); ++i) {
    const Mover& a = movers_[list[i]];
    for (size_t j = i + 1; j < list.size(); ++j) {
      const Mover& b = movers_[list[j]];
      if (b.mn[axis] > a.mx[axis]) break;
      consider(a, b);
    }
  }
}

// Every mover of `x` with every mover of `y` whose spans along the axis overlap, and none of either
// list with its own: each pair is found from the side whose span starts first (x on a tie), so that
// the work follows the pairs between the lists, not the crowd within one.
void TriggerPass::sweepBetween(const std::vector<uint32_t>& x, const std::vector<uint32_t>& y) {
  const int axis = axis_;
  const auto from = [&](const std::vector<uint32_t>& first, const std::vector<uint32_t>& second, bool tieToFirst) {
    size_t start = 0;
    for (uint32_t ai : first) {
      const Mover& a = movers_[ai];
      const auto startsBefore = [&](const Mover& b) { return tieToFirst ? b.mn[axis] < a.mn[axis] : b.mn[axis] <= a.mn[axis]; };
      while (start < second.size() && startsBefore(movers_[second[start]])) ++start;
      for (size_t j = start; j < second.size(); ++j) {
        const Mover& b = movers_[second[j]];
        if (b.mn[axis] > a.mx[axis]) break;
        consider(a, b);
      }
    }
  };
  from(x, y, true);
  from(y, x, false);
}

void TriggerPass::sweep() {
  if (groupedMovers_ == 0) return sweepWithin(order_);
  // Movers of one group never pair: within a group there is nothing to sweep.
  for (auto& [group, list] : byGroup_) list.clear();
  byGroup_.resize(1);
  byGroup_[0].first = 0;
  for (uint32_t i : order_) {
    const std::uint32_t g = movers_[i].group;
    auto it = std::find_if(byGroup_.begin(), byGroup_.end(), [g](const auto& e) { return e.first == g; });
    if (it == byGroup_.end()) {
      byGroup_.emplace_back(g, std::vector<uint32_t>());
      it = byGroup_.end() - 1;
    }
    it->second.push_back(i);
  }
  sweepWithin(byGroup_[0].second);
  for (size_t i = 0; i < byGroup_.size(); ++i)
    for (size_t j = i + 1; j < byGroup_.size(); ++j) sweepBetween(byGroup_[i].second, byGroup_[j].second);
}

// Each moving trigger against both grids, each moving solid against the static triggers' grid: all
// queries of a grid go in one batch, so that their memory waits overlap. The boxes found are judged
// in two rounds: first from the grid's copies alone, then (each entry requested from memory before
// any is read) by the colliders they stand for.
void TriggerPass::againstStatics(const StaticGrid& solids) {
  const auto run = [&](const StaticGrid& grid, bool triggersOnly) {
    queries_.clear();
    queryMover_.clear();
    for (uint32_t i = 0; i < movers_.size(); ++i) {
      if (triggersOnly && !movers_[i].trigger) continue;
      queries_.push_back({movers_[i].mn, movers_[i].mx});
      queryMover_.push_back(i);
    }
    candidates_.clear();
    grid.visitEach(queries_.data(), queries_.size(), [&](size_t q, uint32_t entry, uint32_t bits, const StaticGrid::Box& box) {
      const Mover& m = movers_[queryMover_[q]];
      const btCollisionShape& shape = *m.cs->shape;
      // A sphere against an unrotated box is answered from the grid's own copy of the box.
      const bool exact = isSphere(shape) && (bits & kExactBoxBits);
      if (exact && !sphereTouchesBounds(m.pose.getOrigin(), radiusOf(shape), box)) return;
      grid.prefetchItem(entry);
      candidates_.push_back({queryMover_[q], entry, exact});
    });
    for (const Candidate& c : candidates_) {
      const Mover& m = movers_[c.mover];
      auto* other = static_cast<ColliderState*>(grid.item(c.entry));  // both grids' items are colliders
      if (m.group != 0 && other->collider->triggerGroup == m.group) continue;
      if (!c.exact && !touching(m, *other, shapePose(*other))) continue;
      __builtin_prefetch(other);  // its id is read when the pair is put in order
      hits_.push_back({m.cs, other});
    }
  };
  if (movingTriggers_ > 0) run(solids, true);
  if (staticTriggers_.size() > 0) run(staticTriggers_, false);
}

bool TriggerPass::touching(const Mover& m, ColliderState& other, const btTransform& otherPose) {
  const btCollisionShape& a = *m.cs->shape;
  const btCollisionShape& b = shapeOf(other, *solids_);
  if (isSphere(a) && isBox(b)) return sphereTouchesBox(m.pose.getOrigin(), radiusOf(a), otherPose, halfOf(b));
  if (isBox(a) && isSphere(b)) return sphereTouchesBox(otherPose.getOrigin(), radiusOf(b), m.pose, halfOf(a));
  if (isSphere(a) && isSphere(b)) {
    const btScalar r = radiusOf(a) + radiusOf(b);
    return m.pose.getOrigin().distance2(otherPose.getOrigin()) <= r * r;
  }
  return touching(a, m.pose, b, otherPose);
}

// Any other two shapes: Bullet's closest-point test, made for this one question and thrown away.
bool TriggerPass::touching(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b, const btTransform& tb) {
  // Bullet reads some of a side's values from its collision object: stand-ins carry the shapes.
  stand_[0].setCollisionShape(const_cast<btCollisionShape*>(&a));
  stand_[0].setWorldTransform(ta);
  stand_[1].setCollisionShape(const_cast<btCollisionShape*>(&b));
  stand_[1].setWorldTransform(tb);
  const btCollisionObjectWrapper wa(nullptr, &a, &stand_[0], ta, -1, -1);
  const btCollisionObjectWrapper wb(nullptr, &b, &stand_[1], tb, -1, -1);
  btCollisionAlgorithm* algorithm = dispatcher_.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
  if (!algorithm) return false;
  OverlapResult result(&wa, &wb);
  result.m_closestPointDistanceThreshold = 0;
  const btDispatcherInfo info;
  algorithm->processCollision(&wa, &wb, info, &result);
  algorithm->~btCollisionAlgorithm();
  dispatcher_.freeCollisionAlgorithm(algorithm);
  return result.overlap;
}

const std::vector<KeyedPair>& TriggerPass::find(const StaticGrid& solids) {
  pairs_.clear();
  keyed_.clear();
  if (movingTriggers_ == 0 && staticTriggers_.size() == 0) return keyed_;
  solids_ = &solids;
  refresh();
  sortAlongAxis();
  sweep();
  hits_.clear();
  againstStatics(solids);
  for (const auto& [mover, other] : hits_) {
    pairs_.push_back(ColliderPair::of(mover, other, true));
    // What sending the pair's events would read, should it have just begun.
    __builtin_prefetch(other->collider);
    __builtin_prefetch(other->object);
  }
  sortPairs(pairs_, keyed_);
  return keyed_;
}

}  // namespace ew::physics
