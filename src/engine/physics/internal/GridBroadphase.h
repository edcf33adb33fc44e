#pragma once
// Bullet's dynamic tree broadphase for everything that moves, with statics kept apart in a StaticGrid.
// Bullet's own pass collides the whole moving tree with the whole static tree every step, which grows
// with the number of statics; here each proxy that moved since the last step asks the grid for the
// statics its box touches, and a new static asks the (small) moving trees once.
//
// The grid holds the statics' exact bounds and their owner's items; a static gets a Bullet proxy only
// when Bullet first needs it (a moving proxy's box reaches it, or a sweep or box query finds it), from
// the owner: most statics of a large course never meet a body and never cost one. A static proxy
// carries a stand-in leaf that is in no tree, so that Bullet's pair clean-up, which reads both
// proxies' leaf boxes, still works on its pairs; Bullet's side sees it grown by the contact slack.
//
// A proxy with neither group nor mask (a body with no solid part: a projectile that is all trigger)
// can never pair, so it goes in no tree either: a crowd of them costs Bullet's tree pass nothing.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/internal/StaticGrid.h"

namespace ew::physics {

class GridBroadphase : public btDbvtBroadphase {
 public:
  // The owner's side of the statics: an item's proxy, made by proxyFor on first need.
  struct Statics {
    virtual btBroadphaseProxy* proxyOf(void* item) = 0;

   protected:
    ~Statics() = default;
  };

  // Every static has the collision group `group` and mask `mask`.
  GridBroadphase(Statics& statics, int group, int mask) : statics_(statics), staticGroup_(group), staticMask_(mask) {}

  // Files a static's exact bounds with its item and bits; returns its grid entry.
  uint32_t fileStatic(const btVector3& mn, const btVector3& mx, void* item, uint32_t bits);
  // Pairs a newly filed static with the moving proxies already on it.
  void meetMoving(uint32_t entry);
  void unfileStatic(uint32_t entry);
  // The proxy of a filed static (destroyed with destroyProxy, before its entry is unfiled).
  btBroadphaseProxy* proxyFor(uint32_t entry, void* userPtr, int group, int mask);

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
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
  struct InertProxy;
  static StaticProxy* asStatic(btBroadphaseProxy* p);
  static InertProxy* asInert(btBroadphaseProxy* p);
  bool pairsWithStatics(const btBroadphaseProxy& moving) const;
  void pairWithStatics(btDbvtProxy& moving);

  StaticGrid grid_;
  Statics& statics_;
  int staticGroup_, staticMask_;
};

}  // namespace ew::physics
