#include "engine/physics/internal/GridBroadphase.h"

namespace ew::physics {

namespace {

constexpr int kStaticStage = -1;  // Bullet's stages are 0..STAGECOUNT

btVector3 slack() { return btVector3(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold); }

// Pairs one proxy with every moving leaf a tree query reports.
struct PairAdder : btDbvt::ICollide {
  using btDbvt::ICollide::Process;
  btDbvtBroadphase& bp;
  btBroadphaseProxy* proxy;
  PairAdder(btDbvtBroadphase& b, btBroadphaseProxy* p) : bp(b), proxy(p) {}
  void Process(const btDbvtNode* leaf) override {
    bp.m_paircache->addOverlappingPair(proxy, static_cast<btBroadphaseProxy*>(leaf->data));
    ++bp.m_newpairs;
  }
};

struct AabbReporter : btDbvt::ICollide {
  using btDbvt::ICollide::Process;
  btBroadphaseAabbCallback& callback;
  explicit AabbReporter(btBroadphaseAabbCallback& c) : callback(c) {}
  void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

}  // namespace

struct GridBroadphase::StaticProxy : btDbvtProxy {
  StaticProxy(const btVector3& mn, const btVector3& mx, void* user, int group, int mask) : btDbvtProxy(mn, mx, user, group, mask) {
    stage = kStaticStage;
    leaf = &stand;
    stand.parent = nullptr;
    stand.childs[0] = stand.childs[1] = nullptr;
    stand.data = this;
    place(mn, mx);
  }
  // Bullet's side of the proxy is grown by the slack it adds to every collision object's box.
  void place(const btVector3& mn, const btVector3& mx) {
    m_aabbMin = mn - slack();
    m_aabbMax = mx + slack();
    stand.volume = btDbvtVolume::FromMM(m_aabbMin, m_aabbMax);
  }
  btDbvtNode stand;  // a leaf in no tree: only its box is read
  void* item = nullptr;
  uint32_t handle = 0;
  uint32_t bits = 0;
};

GridBroadphase::StaticProxy* GridBroadphase::asStatic(btBroadphaseProxy* p) {
  auto* d = static_cast<btDbvtProxy*>(p);
  return d->stage == kStaticStage ? static_cast<StaticProxy*>(d) : nullptr;
}

btBroadphaseProxy* GridBroadphase::createStatic(const btVector3& mn, const btVector3& mx, void* userPtr, int group, int mask, void* item, uint32_t bits) {
  auto* s = new StaticProxy(mn, mx, userPtr, group, mask);
  s->m_uniqueId = ++m_gid;
  s->item = item;
  s->bits = bits;
  s->handle = grid_.insert(mn, mx, item, bits);
  pairWithMoving(*s);
  return s;
}

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr, int group, int mask, btDispatcher* dispatcher) {
  btAssert(!(group & staticGroups_));  // statics come through createStatic
  return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
}

void GridBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  StaticProxy* s = asStatic(proxy);
  if (!s) return btDbvtBroadphase::destroyProxy(proxy, dispatcher);
  grid_.remove(s->handle);
  m_paircache->removeOverlappingPairsContainingProxy(s, dispatcher);
  delete s;
}

void GridBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) {
  StaticProxy* s = asStatic(proxy);
  if (!s) return btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  // The engine gives a static that moves a fresh moving proxy; this only keeps the grid right.
  grid_.remove(s->handle);
  s->bits = 0;  // its bounds may no longer be its exact box
  s->place(aabbMin + slack(), aabbMax - slack());
  s->handle = grid_.insert(aabbMin + slack(), aabbMax - slack(), s->item, s->bits);
  pairWithMoving(*s);
  m_needcleanup = true;
}

void GridBroadphase::pairWithMoving(StaticProxy& s) {
  if (!(s.m_collisionFilterMask & ~staticGroups_)) return;
  PairAdder adder(*this, &s);
  m_sets[DYNAMIC_SET].collideTV(m_sets[DYNAMIC_SET].m_root, s.stand.volume, adder);
  m_sets[FIXED_SET].collideTV(m_sets[FIXED_SET].m_root, s.stand.volume, adder);
}

void GridBroadphase::pairWithStatics(btDbvtProxy& moving) {
  if (!(moving.m_collisionFilterMask & staticGroups_)) return;
  const btDbvtVolume& box = moving.leaf->volume;
  grid_.query(box.Mins() - slack(), box.Maxs() + slack(), [&](void* item) {
    m_paircache->addOverlappingPair(proxyOf(item), &moving);
    ++m_newpairs;
  });
}

void GridBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // The current stage lists the proxies created or moved since the last pass; the others' pairs
  // with statics were found when they last moved and are still held.
  for (btDbvtProxy* p = m_stageRoots[m_stageCurrent]; p; p = p->links[1]) pairWithStatics(*p);
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void GridBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
  grid_.query(aabbMin - slack(), aabbMax + slack(), [&](void* item) { callback.process(proxyOf(item)); });
}

void GridBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback, const btVector3& aabbMin, const btVector3& aabbMax) {
  btDbvtBroadphase::rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
  // The callback tests each candidate against the ray itself.
  btVector3 mn = rayFrom, mx = rayFrom;
  mn.setMin(rayTo);
  mx.setMax(rayTo);
  grid_.query(mn + aabbMin - slack(), mx + aabbMax + slack(), [&](void* item) { callback.process(proxyOf(item)); });
}

}  // namespace ew::physics
