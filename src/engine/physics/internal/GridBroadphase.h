#pragma once
// Bullet's dynamic tree broadphase for everything that moves, with static proxies kept apart in a
// StaticGrid. Bullet's own pass collides the whole moving tree with the whole static tree every step,
// which grows with the number of statics; here each proxy that moved since the last step asks the grid
// for the statics its box touches, and a new static asks the (small) moving trees once.
//
// Static proxies carry a stand-in leaf that is in no tree, so that Bullet's pair clean-up, which reads
// both proxies' leaf boxes, still works on their pairs.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/internal/StaticGrid.h"

namespace ew::physics {

class GridBroadphase : public btDbvtBroadphase {
 public:
  // Proxies whose group shares a bit with `staticGroups` never move and go into the grid.
  explicit GridBroadphase(int staticGroups) : staticGroups_(staticGroups) {}

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr, int group, int mask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback, const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;

  size_t staticCount() const { return grid_.size(); }

 private:
  struct StaticProxy;
  static StaticProxy* asStatic(btBroadphaseProxy* p);
  void pairWithMoving(StaticProxy& s);
  void pairWithStatics(btDbvtProxy& moving);

  StaticGrid grid_;
  int staticGroups_;
};

}  // namespace ew::physics
