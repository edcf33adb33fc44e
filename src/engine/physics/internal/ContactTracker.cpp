#include "engine/physics/internal/ContactTracker.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace ew::physics {

namespace {

constexpr float kTriggerTouch = 0.f;   // a trigger needs real overlap
constexpr float kSolidTouch = 0.01f;   // resting solids hover around zero distance

// The collider a manifold side stands for: a body's compound names the part by child index.
ColliderState* sideOf(const btCollisionObject* o, int childIndex) {
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderState*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyObject) return nullptr;
  auto* b = static_cast<BodyState*>(o->getUserPointer());
  if (childIndex >= 0 && size_t(childIndex) < b->solids.size()) return b->solids[size_t(childIndex)];
  return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

bool keyLess(const ColliderState* x, const ColliderState* y) {
  return x->objectId != y->objectId ? x->objectId < y->objectId : x->serial < y->serial;
}

bool sameEntry(const Ref<Collider>& c, uint64_t serial) {
  Collider* col = c.get();
  if (!col || !col->live()) return false;
  ColliderState* s = Access::state(*col);
  return s && s->serial == serial;
}

}  // namespace

bool ContactTracker::before(const Pair& x, const Pair& y) {
  if (x.a != y.a) return keyLess(x.a, y.a);
  if (x.b != y.b) return keyLess(x.b, y.b);
  return false;
}

void ContactTracker::collect(btDispatcher& dispatcher) {
  now_.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      ColliderState* s0 = sideOf(m->getBody0(), pt.m_index0);
      ColliderState* s1 = sideOf(m->getBody1(), pt.m_index1);
      if (!s0 || !s1 || s0 == s1) continue;
      const bool trigger = s0->isTrigger() || s1->isTrigger();
      if (pt.getDistance() > (trigger ? kTriggerTouch : kSolidTouch)) continue;
      if (keyLess(s1, s0)) std::swap(s0, s1);
      now_.push_back({s0, s1, trigger});
    }
  }
  std::sort(now_.begin(), now_.end(), before);
  now_.erase(std::unique(now_.begin(), now_.end(), [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }), now_.end());
}

ContactEvent ContactTracker::eventFor(EventKind kind, const Pair& p) {
  auto bodyObject = [](const ColliderState* s) -> Ref<SceneObject> {
    if (!s->body || s->body->object == s->object) return nullptr;
    return ref(s->body->object);
  };
  ContactEvent e{kind, ref(p.a->collider), ref(p.b->collider), p.a->serial, p.b->serial, ref(p.a->object), bodyObject(p.a), ref(p.b->object), bodyObject(p.b)};
  return e;
}

std::vector<ContactEvent> ContactTracker::update(btDispatcher& dispatcher) {
  collect(dispatcher);
  std::vector<ContactEvent> exits, enters;
  size_t i = 0, j = 0;
  while (i < tracked_.size() || j < now_.size()) {
    if (j == now_.size() || (i < tracked_.size() && before(tracked_[i], now_[j]))) {
      if (tracked_[i].trigger) exits.push_back(eventFor(EventKind::TriggerExit, tracked_[i]));
      ++i;
    } else if (i == tracked_.size() || before(now_[j], tracked_[i])) {
      enters.push_back(eventFor(now_[j].trigger ? EventKind::TriggerEnter : EventKind::CollisionBegin, now_[j]));
      ++j;
    } else {
      ++i, ++j;
    }
  }
  for (const Pair& p : tracked_) --p.a->pairs, --p.b->pairs;
  tracked_.swap(now_);
  for (const Pair& p : tracked_) ++p.a->pairs, ++p.b->pairs;
  exits.insert(exits.end(), std::make_move_iterator(enters.begin()), std::make_move_iterator(enters.end()));
  return exits;
}

void ContactTracker::forget(ColliderState& c) {
  if (c.pairs == 0) return;
  std::erase_if(tracked_, [&](const Pair& p) {
    if (p.a != &c && p.b != &c) return false;
    --p.a->pairs, --p.b->pairs;
    return true;
  });
}

namespace {

// Calls the hook on each live component of `receiver` while the event still holds.
template <class Hook, class Valid>
void deliver(const Ref<SceneObject>& receiver, const Ref<SceneObject>& other, Hook hook, Valid valid) {
  for (size_t i = 0;; ++i) {
    if (!valid() || !receiver || !other) return;
    const auto& comps = receiver->components();
    if (i >= comps.size()) return;
    Component* c = comps[i].get();
    if (c->live()) (c->*hook)(*other);
  }
}

}  // namespace

void dispatchEvents(const std::vector<ContactEvent>& events) {
  for (const ContactEvent& e : events) {
    auto valid = [&] { return sameEntry(e.a, e.serialA) && sameEntry(e.b, e.serialB); };
    void (Component::*hook)(SceneObject&) = &Component::onTriggerEnter;
    if (e.kind == EventKind::TriggerExit) hook = &Component::onTriggerExit;
    if (e.kind == EventKind::CollisionBegin) hook = &Component::onCollisionBegin;
    deliver(e.objectA, e.objectB, hook, valid);
    if (e.bodyObjectA) deliver(e.bodyObjectA, e.objectB, hook, valid);
    deliver(e.objectB, e.objectA, hook, valid);
    if (e.bodyObjectB) deliver(e.bodyObjectB, e.objectA, hook, valid);
  }
}

}  // namespace ew::physics
