#include "engine/physics/internal/ContactTracker.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace ew::physics {

namespace {

constexpr float kSolidTouch = 0.01f;  // resting solids hover around zero distance

// The collider a manifold side stands for: a body's compound names the part by child index.
ColliderState* sideOf(const btCollisionObject* o, int childIndex) {
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderState*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyObject) return nullptr;
  auto* b = static_cast<BodyState*>(o->getUserPointer());
  if (childIndex >= 0 && size_t(childIndex) < b->solids.size()) return b->solids[size_t(childIndex)];
  return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

}  // namespace

void ContactTracker::collect(btDispatcher& dispatcher, const std::vector<KeyedPair>& triggerPairs) {
  touches_.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      ColliderState* s0 = sideOf(m->getBody0(), pt.m_index0);
      ColliderState* s1 = sideOf(m->getBody1(), pt.m_index1);
      if (!s0 || !s1 || s0 == s1 || pt.getDistance() > kSolidTouch) continue;
      touches_.push_back(ColliderPair::of(s0, s1, false));
    }
  }
  sortPairs(touches_, solids_);
  solids_.erase(std::unique(solids_.begin(), solids_.end(), sameKeys), solids_.end());
  now_.clear();
  std::merge(solids_.begin(), solids_.end(), triggerPairs.begin(), triggerPairs.end(), std::back_inserter(now_));
}

ContactEvent ContactTracker::eventFor(EventKind kind, const ColliderPair& p) {
  return ContactEvent{kind, p.a, p.b};
}

std::vector<ContactEvent> ContactTracker::update(btDispatcher& dispatcher, const std::vector<KeyedPair>& triggerPairs) {
  collect(dispatcher, triggerPairs);
  // The pairs that ended and began (each side's count of pairs follows); the colliders and objects
  // their events will read are requested from memory all at once before any is read.
  ended_.clear();
  began_.clear();
  size_t i = 0, j = 0;
  while (i < tracked_.size() || j < now_.size()) {
    if (j == now_.size() || (i < tracked_.size() && tracked_[i] < now_[j])) {
      const ColliderPair& p = tracked_[i].pair;
      --p.a->pairs, --p.b->pairs;
      if (p.trigger) ended_.push_back(p);
      ++i;
    } else if (i == tracked_.size() || now_[j] < tracked_[i]) {
      const ColliderPair& p = now_[j].pair;
      ++p.a->pairs, ++p.b->pairs;
      began_.push_back(p);
      ++j;
    } else {
      ++i, ++j;
    }
  }
  for (const auto* list : {&ended_, &began_})
    for (const ColliderPair& p : *list)
      for (const ColliderState* s : {p.a, p.b}) {
        __builtin_prefetch(s->collider);
        __builtin_prefetch(s->object);
      }
  std::vector<ContactEvent> events;
  events.reserve(ended_.size() + began_.size());
  for (const ColliderPair& p : ended_) events.push_back(eventFor(EventKind::TriggerExit, p));
  for (const ColliderPair& p : began_) events.push_back(eventFor(p.trigger ? EventKind::TriggerEnter : EventKind::CollisionBegin, p));
  tracked_.swap(now_);
  return events;
}

void ContactTracker::forget(ColliderState& c) {
  if (c.pairs == 0) return;
  std::erase_if(tracked_, [&](const KeyedPair& k) {
    const ColliderPair& p = k.pair;
    if (p.a != &c && p.b != &c) return false;
    --p.a->pairs, --p.b->pairs;
    return true;
  });
}

namespace {

// Component::live(), read here without a call: events ask it many times.
bool liveNow(const Component& c) { return c.enabled() && !c.destroyed() && c.object().activeInHierarchy(); }

bool inWorld(const ColliderState& s) { return !s.retired && liveNow(*s.collider); }
bool holds(const ContactEvent& e) { return inWorld(*e.a) && inWorld(*e.b); }

// The objects that hear about one side: the collider's own, then its body's when that is another.
SceneObject* receiverOf(const ColliderState& s, bool bodySide) {
  if (!bodySide) return s.object;
  return s.body && s.body->object != s.object ? s.body->object : nullptr;
}

struct Hook {
  void (Component::*fn)(SceneObject&);
  Component::ContactHook kind;
};

Hook hookFor(EventKind kind) {
  switch (kind) {
    case EventKind::TriggerExit: return {&Component::onTriggerExit, Component::kTriggerExitHook};
    case EventKind::CollisionBegin: return {&Component::onCollisionBegin, Component::kCollisionBeginHook};
    case EventKind::TriggerEnter: break;
  }
  return {&Component::onTriggerEnter, Component::kTriggerEnterHook};
}

// Calls the hook on each live component of one side's receiver that has it; the event holds when
// it is called. Since any handler may change the world, the event is checked again and the entries
// looked up again after each call. Returns whether the event still holds.
bool deliver(const ContactEvent& e, bool sideA, bool bodySide, Hook hook) {
  for (size_t i = 0;; ++i) {
    ColliderState* a = e.a;
    ColliderState* b = e.b;
    SceneObject* receiver = receiverOf(sideA ? *a : *b, bodySide);
    if (!receiver || !receiver->mayHear(hook.kind)) return true;
    const auto& comps = receiver->components();
    if (i >= comps.size()) return true;
    Component* c = comps[i].get();
    if (!c->hears(hook.kind) || !liveNow(*c)) continue;
    (c->*hook.fn)(sideA ? *b->object : *a->object);
    if (!holds(e)) return false;
  }
}

}  // namespace

void dispatchEvents(const std::vector<ContactEvent>& events) {
  // The component lists of the receivers that may hear (their objects were requested when the
  // events were found), all requested before the first event is sent.
  for (const ContactEvent& e : events)
    for (const ColliderState* s : {e.a, e.b})
      if (s->object->mayHear(hookFor(e.kind).kind)) __builtin_prefetch(s->object->components().data());
  for (const ContactEvent& e : events) {
    const Hook hook = hookFor(e.kind);
    // A side's body hears only when it is another object than the collider's (most have none).
    // (A retired entry is still there to read, though what it points to may not be.)
    if (!holds(e)) continue;
    bool held = deliver(e, true, false, hook);
    if (held && e.a->body && receiverOf(*e.a, true)) held = deliver(e, true, true, hook);
    if (held) held = deliver(e, false, false, hook);
    if (held && e.b->body && receiverOf(*e.b, true)) deliver(e, false, true, hook);
  }
}

}  // namespace ew::physics
