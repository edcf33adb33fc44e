// The engine's objects: creation, spawning, deferred destruction, the component registries and
// the tag and name indices.
#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"

namespace ew {

SceneObject& Engine::create(const std::string& name) { return active_->create(name); }

SceneObject& Engine::spawn(const Template& t, const Vec3& position, const Quat& rotation, SceneObject* parent) {
  // An open build holds back onCreate of the components added here, so they first run with the
  // template applied and the position set.
  beginBuild();
  SceneObject& o = parent ? parent->addChild(t.name) : create(t.name);
  if (t.build) t.build(o);
  o.transform().setPositionAndRotation(position, rotation);
  endBuild();
  return o;
}

void Engine::destroy(SceneObject& obj, float delay) {
  if (obj.destroyed()) return;
  if (delay > 0.f) {
    Ref<SceneObject> target = ref(obj);
    // The null owner marks an engine-owned call, which runDelayedCalls runs only while the target
    // still exists. The delay counts scaled game time.
    addDelayed(nullptr, target, [this, target] {
      if (target) destroy(*target);
    }, delay);
    return;
  }
  scheduleDestroy(obj);
}

void Engine::destroy(Component& c) { scheduleDestroy(c); }

void Engine::scheduleDestroy(SceneObject& o) {
  if (o.destroyed()) return;
  o.markDestroyed();
  doomedObjects_.push_back(&o);
}

void Engine::scheduleDestroy(Component& c) {
  if (c.destroyed()) return;
  c.life_.end();
  doomedComponents_.push_back(&c);
}

// Hooks run here may doom more objects or components, so each round takes the lists away and the
// loop repeats until both stay empty. Within a round, every doomed tree gets its onDisable and
// onDestroy before the first object is freed, so these hooks can still reach the other objects of
// the round.
void Engine::flushDestroyed() {
  auto forget = [this](Component& c) { forgetComponent(c); };
  std::function<void(SceneObject&)> forgetTree = [&](SceneObject& o) {
    for (auto& c : o.components_) forget(*c);
    for (auto& ch : o.children_) forgetTree(*ch);
    --objectCount_;
  };
  while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
    auto comps = std::move(doomedComponents_);
    doomedComponents_.clear();
    for (Component* c : comps) {
      SceneObject& o = c->object();
      // Forgetting it here as well would run its onDestroy twice, since forgetTree visits it too.
      if (o.destroyed()) continue;  // goes with its object
      forget(*c);
      std::erase_if(o.components_, [c](auto& p) { return p.get() == c; });
    }
    auto objs = std::move(doomedObjects_);
    doomedObjects_.clear();
    for (SceneObject* o : objs) {
      if (o->parent_ && o->parent_->destroyed()) continue;  // goes with its parent
      forgetTree(*o);
    }
    for (SceneObject* o : objs) {
      if (o->parent_ && o->parent_->destroyed()) continue;
      // The detached object is owned by this local alone and is freed with its subtree as the
      // iteration ends.
      std::unique_ptr<SceneObject> owned = o->parent_ ? o->parent_->detach(o) : o->scene_->release(o);
    }
  }
  std::erase_if(routines_, [](const auto& s) { return s->killed || !s->owner || s->routine.done(); });
  std::erase_if(delayed_, [](const Delayed& d) { return !d.fn || (!d.owner && !d.target); });
  compactRegistries();
}

void Engine::forgetComponent(Component& c) {
  // Only a component that had been live gets onDisable; the flag is cleared first so that the hook
  // cannot be given twice.
  if (c.wasLive_) {
    c.wasLive_ = false;
    c.onDisable();
  }
  c.onDestroy();
  types_.remove(c);
  // The slot is set to null, not erased, so the indices stored in the other components stay right
  // and a loop walking the list by index skips nothing.
  if (c.registryIndex_ < components_.size() && components_[c.registryIndex_] == &c) {
    components_[c.registryIndex_] = nullptr;
    ++removedComponents_;
  }
  for (int s = 0; s < Component::kStepCount; ++s) {
    auto& list = stepLists_[s];
    if ((c.steps_ >> s & 1u) && c.stepSlot_[s] < list.size() && list[c.stepSlot_[s]] == &c) {
      list[c.stepSlot_[s]] = nullptr;
      ++removedFromStep_[s];
    }
  }
  std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
  std::erase(pendingCreate_, &c);
}

// Sweeps out the holes that destroyed components left, once they are a quarter of a list.
void Engine::compactRegistries() {
  // Both conditions must hold: 65 holes are swept from a list of 259 (260 > 259) but not from one
  // of 260. Erasing keeps creation order, and each survivor's stored index must then be rewritten.
  if (removedComponents_ > 64 && removedComponents_ * 4 > components_.size()) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = i;
    removedComponents_ = 0;
  }
  for (int s = 0; s < Component::kStepCount; ++s) {
    auto& list = stepLists_[s];
    if (removedFromStep_[s] <= 64 || removedFromStep_[s] * 4 <= list.size()) continue;
    std::erase(list, nullptr);
    for (size_t i = 0; i < list.size(); ++i) list[i]->stepSlot_[s] = i;
    removedFromStep_[s] = 0;
  }
}

void Engine::indexAdd(Index& index, const std::string& key, SceneObject& o, size_t SceneObject::*slot) {
  Bucket& b = index[key];
  o.*slot = b.items.size();
  b.items.push_back(&o);
}

void Engine::indexRemove(Index& index, const std::string& key, SceneObject& o, size_t SceneObject::*slot) {
  auto it = index.find(key);
  if (it == index.end()) return;
  Bucket& b = it->second;
  // The slot must really hold this object; otherwise another object's entry would be wiped.
  if (o.*slot >= b.items.size() || b.items[o.*slot] != &o) return;
  b.items[o.*slot] = nullptr;
  // When the last object leaves, the key goes too, so names and tags no longer used don't pile up
  // in the map.
  if (++b.holes == b.items.size()) {
    index.erase(it);
    return;
  }
  // 17 holes among 33 entries trigger a sweep (34 > 33), among 34 they do not.
  if (b.holes > 16 && b.holes * 2 > b.items.size()) {
    std::erase(b.items, nullptr);
    for (size_t i = 0; i < b.items.size(); ++i) b.items[i]->*slot = i;
    b.holes = 0;
  }
}

SceneObject* Engine::firstActive(const Index& index, const std::string& key) {
  auto it = index.find(key);
  if (it == index.end()) return nullptr;
  // Entries stand in the order they joined the bucket, so an object that is retagged or renamed
  // moves behind those already there.
  for (SceneObject* o : it->second.items)
    if (o && o->activeInHierarchy()) return o;
  return nullptr;
}

void Engine::registerObject(SceneObject& o) {
  ++objectCount_;
  indexAdd(byTag_, o.tag(), o, &SceneObject::tagSlot_);
  indexAdd(byName_, o.name(), o, &SceneObject::nameSlot_);
}

void Engine::unregisterObject(SceneObject& o) {
  indexRemove(byTag_, o.tag(), o, &SceneObject::tagSlot_);
  indexRemove(byName_, o.name(), o, &SceneObject::nameSlot_);
}

// Call this after the tag has changed: the old bucket is found through oldTag, the new one through
// o.tag().
void Engine::indexTag(SceneObject& o, const std::string& oldTag) {
  indexRemove(byTag_, oldTag, o, &SceneObject::tagSlot_);
  indexAdd(byTag_, o.tag(), o, &SceneObject::tagSlot_);
}

void Engine::indexName(SceneObject& o, const std::string& oldName) {
  indexRemove(byName_, oldName, o, &SceneObject::nameSlot_);
  indexAdd(byName_, o.name(), o, &SceneObject::nameSlot_);
}

SceneObject* Engine::findWithTag(const std::string& tag) const { return firstActive(byTag_, tag); }

std::vector<SceneObject*> Engine::findAllWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return out;
  for (SceneObject* o : it->second.items)
    if (o && o->activeInHierarchy()) out.push_back(o);
  return out;
}

SceneObject* Engine::findByName(const std::string& name) const { return firstActive(byName_, name); }

void Engine::registerComponent(Component& c) {
  c.registryIndex_ = components_.size();
  components_.push_back(&c);
  types_.add(c);
  // Appending at the end means a pass already running, which took the list's size when it began,
  // does not visit the new component until its next round.
  for (int s = 0; s < Component::kStepCount; ++s)
    if (c.steps_ >> s & 1u) {
      c.stepSlot_[s] = stepLists_[s].size();
      stepLists_[s].push_back(&c);
    }
  if (buildDepth_ > 0)
    pendingCreate_.push_back(&c);
  else
    componentCreated(c);
}

void Engine::componentCreated(Component& c) {
  // A component destroyed while the build was still open never gets onCreate.
  if (c.created_ || c.destroyed()) return;
  // Set before the hook, so a setEnabled call inside onCreate already passes through updateLive.
  c.created_ = true;
  c.onCreate();
  updateLive(c);
}

// Compares the present state with the last one reported, so onEnable and onDisable alternate
// however often this is called. wasLive_ is stored before the hook runs, so a hook that switches
// the component again is compared with the new state.
void Engine::updateLive(Component& c) {
  if (!c.created_) return;
  const bool now = c.live();
  if (now == c.wasLive_) return;
  c.wasLive_ = now;
  if (now) {
    // Switching off and on again before runStarts must not queue it twice. If it is not live when
    // its turn comes, runStarts drops it and the next switch to live queues it again.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.push_back(&c);
    }
    c.onEnable();
  } else {
    c.onDisable();
  }
}

void Engine::endBuild() {
  // Only the outermost build releases the components: a spawn inside a template's build takes the
  // depth from 2 to 1 and leaves its own waiting.
  if (--buildDepth_ > 0) return;
  // The list is taken away first because onCreate may spawn, which fills and empties
  // pendingCreate_ anew during this loop.
  auto created = std::move(pendingCreate_);
  pendingCreate_.clear();
  for (Component* c : created) componentCreated(*c);
}

void Engine::addSystem(System* s) {
  // after every system of the same or an earlier phase: same-phase systems keep their creation order
  auto at = std::upper_bound(systems_.begin(), systems_.end(), s, [](System* a, System* b) { return a->phase() < b->phase(); });
  systems_.insert(at, s);
}

void Engine::removeSystem(System* s) { std::erase(systems_, s); }

}  // namespace ew
