#pragma once
// Bullet's dynamic tree broadphase for everything that moves, with static proxies kept apart in a
// StaticGrid. Bullet's own pass collides the whole moving tree with the whole static tree every step,
// which grows with the number of statics; here each proxy that moved since the last step asks the grid
// for the statics its box touches, and a new static asks the (small) moving trees once.
//
// Static proxies carry a stand-in leaf that is in no tree, so that Bullet's pair clean-up, which reads
// both proxies' leaf boxes, still works on their pairs. The grid holds statics' exact bounds (the
// trigger pass tests against them); Bullet's side sees them grown by the contact slack, as usual.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/internal/StaticGrid.h"

namespace ew::physics {

class GridBroadphase : public btDbvtBroadphase {
 public:
  // Proxies whose group shares a bit with `staticGroups` never move and go into the grid, made by
  // createStatic. The grid's items are the owner's; `proxyOf` finds an item's proxy.
  using ProxyOf = btBroadphaseProxy* (*)(void* item);
  GridBroadphase(int staticGroups, ProxyOf proxyOf) : staticGroups_(staticGroups), proxyOf_(proxyOf) {}

  // A static proxy from the exact bounds; `item` and `bits` go into its grid entry.
  btBroadphaseProxy* createStatic(const btVector3& mn, const btVector3& mx, void* userPtr, int group, int mask, void* item, uint32_t bits);
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr, int group, int mask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback, const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;

  size_t staticCount() const { return grid_.size(); }
  // The statics' exact bounds.
  const StaticGrid& statics() const { return grid_; }

 private:
  struct StaticProxy;
  static StaticProxy* asStatic(btBroadphaseProxy* p);
  void pairWithMoving(StaticProxy& s);
  void pairWithStatics(btDbvtProxy& moving);

  btBroadphaseProxy* proxyOf(void* item) const { return proxyOf_(item); }

  StaticGrid grid_;
  int staticGroups_;
  ProxyOf proxyOf_;
};

}  // namespace ew::physics
