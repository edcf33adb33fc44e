/*
 * Pairs moving proxies, which live in Bullet's two trees, with statics, which lie in a grid
 * outside them. In each pass the proxies of the current stage list first query the grid, then
 * Bullet collides its own trees; a newly filed static goes the other way and queries the trees.
 * Both routes feed the same pair cache. Two negative stage values mark the proxies kept out of the
 * trees, and the overrides that take a proxy test for them before calling Bullet's version.
 */
#include "engine/physics/internal/GridBroadphase.h"

namespace ew::physics {

namespace {

constexpr int kStaticStage = -1;  // Bullet's stages are 0..STAGECOUNT
constexpr int kInertStage = -2;

// The grid stores exact bounds but a static's proxy is grown by this much, so grid queries grow
// their box to match. With a threshold of 0.02, a static ending at x = 10 has a proxy ending at
// 10.02; a moving box starting at 10.01 is looked up from 9.99 and finds it.
btVector3 slack() { return btVector3(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold); }

// Collects the moving leaves a tree query reports.
struct LeafCollector : btDbvt::ICollide {
  using btDbvt::ICollide::Process;
  btAlignedObjectArray<btBroadphaseProxy*>& found;
  explicit LeafCollector(btAlignedObjectArray<btBroadphaseProxy*>& f) : found(f) {}
  void Process(const btDbvtNode* leaf) override { found.push_back(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

}  // namespace

struct GridBroadphase::StaticProxy : btDbvtProxy {
  StaticProxy(const StaticGrid::Box& b, void* user, int group, int mask)
      : btDbvtProxy(btVector3(b.mn[0], b.mn[1], b.mn[2]) - slack(), btVector3(b.mx[0], b.mx[1], b.mx[2]) + slack(), user, group, mask) {
    stage = kStaticStage;
    // Points into this same object, so the proxy must stay where it was allocated.
    leaf = &stand;
    stand.parent = nullptr;
    stand.childs[0] = stand.childs[1] = nullptr;
    stand.data = this;
    stand.volume = btDbvtVolume::FromMM(m_aabbMin, m_aabbMax);
  }
  btDbvtNode stand;  // a leaf in no tree: only its box is read
};

struct GridBroadphase::InertProxy : btDbvtProxy {
  InertProxy(const btVector3& mn, const btVector3& mx, void* user) : btDbvtProxy(mn, mx, user, 0, 0) {
    stage = kInertStage;
    leaf = &stand;
    stand.parent = nullptr;
    stand.childs[0] = stand.childs[1] = nullptr;
    stand.data = this;
    stand.volume = btDbvtVolume::FromMM(mn, mx);
  }
  btDbvtNode stand;  // a leaf in no tree
};

GridBroadphase::InertProxy* GridBroadphase::asInert(btBroadphaseProxy* p) {
  auto* d = static_cast<btDbvtProxy*>(p);
  return d->stage == kInertStage ? static_cast<InertProxy*>(d) : nullptr;
}

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                               int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) {
  if (collisionFilterGroup != 0 || collisionFilterMask != 0)
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher);
  auto* p = new InertProxy(aabbMin, aabbMax, userPtr);
  // Drawn from Bullet's own counter, so ids stay distinct across all kinds of proxy.
  p->m_uniqueId = ++m_gid;
  return p;
}

GridBroadphase::StaticProxy* GridBroadphase::asStatic(btBroadphaseProxy* p) {
  auto* d = static_cast<btDbvtProxy*>(p);
  return d->stage == kStaticStage ? static_cast<StaticProxy*>(d) : nullptr;
}

uint32_t GridBroadphase::fileStatic(const btVector3& mn, const btVector3& mx, void* item, uint32_t bits) { return grid_.insert(mn, mx, item, bits); }

void GridBroadphase::meetMoving(uint32_t entry) {
  // A moving proxy that is already there (a body asleep on the spot) would not ask again.
  btAlignedObjectArray<btBroadphaseProxy*> found;
  LeafCollector collector(found);
  const StaticGrid::Box& b = grid_.bounds(entry);
  void* item = grid_.item(entry);
  const btDbvtVolume box = btDbvtVolume::FromMM(btVector3(b.mn[0], b.mn[1], b.mn[2]) - slack(), btVector3(b.mx[0], b.mx[1], b.mx[2]) + slack());
  m_sets[DYNAMIC_SET].collideTV(m_sets[DYNAMIC_SET].m_root, box, collector);
  m_sets[FIXED_SET].collideTV(m_sets[FIXED_SET].m_root, box, collector);
  btBroadphaseProxy* proxy = nullptr;
  for (int i = 0; i < found.size(); ++i) {
    if (!pairsWithStatics(*found[i])) continue;
    // Asked for only once a leaf passes the filter, so a static that meets nothing it can pair
    // with gets no proxy here.
    if (!proxy) proxy = statics_.proxyOf(item);
    m_paircache->addOverlappingPair(proxy, found[i]);
    ++m_newpairs;
  }
}

void GridBroadphase::unfileStatic(uint32_t entry) { grid_.remove(entry); }

btBroadphaseProxy* GridBroadphase::proxyFor(uint32_t entry, void* userPtr, int group, int mask) {
  auto* s = new StaticProxy(grid_.bounds(entry), userPtr, group, mask);
  s->m_uniqueId = ++m_gid;
  return s;
}

void GridBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (InertProxy* inert = asInert(proxy)) {
    delete inert;  // it was never in a pair
    return;
  }
  StaticProxy* s = asStatic(proxy);
  if (!s) return btDbvtBroadphase::destroyProxy(proxy, dispatcher);
  // The cache holds pointers to the proxy, so its pairs must go before it does. Bullet's
  // destroyProxy is bypassed because it would take the leaf out of a tree it is not in.
  m_paircache->removeOverlappingPairsContainingProxy(s, dispatcher);
  delete s;
}

void GridBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) {
  // Statics never move: the owner gives a static that moves a fresh moving proxy instead.
  if (asStatic(proxy)) return;
  if (InertProxy* inert = asInert(proxy)) {
    inert->m_aabbMin = aabbMin;
    inert->m_aabbMax = aabbMax;
    // The leaf's box has to follow the bounds. Bullet's setAabb would insert the leaf into a tree.
    inert->stand.volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    return;
  }
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

// Both sides must accept. With statics of group 1 and mask 2, a proxy of group 2 and mask 1 pairs;
// with mask 4 it does not, as 4 & 1 is 0.
bool GridBroadphase::pairsWithStatics(const btBroadphaseProxy& moving) const {
  return (moving.m_collisionFilterMask & staticGroup_) && (moving.m_collisionFilterGroup & staticMask_);
}

void GridBroadphase::pairWithStatics(btDbvtProxy& moving) {
  if (!pairsWithStatics(moving)) return;
  // The leaf's box can be larger than the proxy's own bounds, and it is the one Bullet's clean-up
  // compares when it drops pairs.
  const btDbvtVolume& box = moving.leaf->volume;
  grid_.query(box.Mins() - slack(), box.Maxs() + slack(), [&](void* item) {
    m_paircache->addOverlappingPair(statics_.proxyOf(item), &moving);
    ++m_newpairs;
  });
}

void GridBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // The current stage lists the proxies created or moved since the last pass; the others' pairs
  // with statics were found when they last moved and are still held.
  for (btDbvtProxy* p = m_stageRoots[m_stageCurrent]; p; p = p->links[1]) pairWithStatics(*p);
  // Must come second: Bullet's pass advances m_stageCurrent, after which the loop above would read
  // a different list.
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void GridBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
  grid_.query(aabbMin - slack(), aabbMax + slack(), [&](void* item) { callback.process(statics_.proxyOf(item)); });
}

void GridBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback, const btVector3& aabbMin, const btVector3& aabbMax) {
  btDbvtBroadphase::rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
  // The callback tests each candidate against the ray itself.
  btVector3 mn = rayFrom, mx = rayFrom;
  mn.setMin(rayTo);
  mx.setMax(rayTo);
  // Covers the whole box around the ray, widened by the swept shape's extents: from x = 0 to 10
  // with extents -1 and 1, it spans -1 to 11 before the slack. Inert proxies are in neither the
  // trees nor the grid, so no query reports them.
  grid_.query(mn + aabbMin - slack(), mx + aabbMax + slack(), [&](void* item) { callback.process(statics_.proxyOf(item)); });
}

}  // namespace ew::physics
