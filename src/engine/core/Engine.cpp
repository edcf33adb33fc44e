#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"

namespace ew {

// Frame times add up in floating point; a wait that is due within this much counts as due, so a
// 15 s wait at 60 frames per second ends in frame 900, not 901.
constexpr double kTimeTolerance = 1e-4;

Engine::Engine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
  persistent_ = std::make_unique<Scene>(*this, "Persistent", -1);
  active_ = std::make_unique<Scene>(*this, "Empty", -1);
}

Engine::~Engine() {
  unloadActive();
  for (auto& r : persistent_->roots_) r->markDestroyed();
  for (auto& r : persistent_->roots_) doomedObjects_.push_back(r.get());
  flushDestroyed();
  routines_.clear();
  if (prefs_) prefs_->saveIfDirty();
}

// ---------------------------------------------------------------------------------------------
// The frame, in order. Every pass iterates what existed when it began and skips whatever was
// destroyed or switched off during it; destruction and scene switches wait for the frame's end.
//
//   1. systems' beginFrame (input)
//   2. start() of components that became live
//   3. the due fixed steps, each: start() of new components, fixedUpdate(), then physics with its
//      contact and trigger callbacks (systems' afterFixedUpdate)
//   4. update()
//   5. due delayed calls (none while the time scale is 0)
//   6. frame routines
//   7. lateUpdate()
//   8. onGui(), then systems' afterGui (rendering)
//   9. deferred destruction, then a pending scene switch
//  10. the preference store is saved if a value changed
// ---------------------------------------------------------------------------------------------
void Engine::runFrame() {
  const double dt = std::min(std::max(clock_->nextFrame(), 0.0), limits_.maxFrameTime);
  ++time_.frameCount;
  time_.unscaledDeltaTime = float(dt);
  time_.unscaledTime += dt;

  phase("begin");
  for (System* s : systems_) s->beginFrame();
  runStarts();

  phase("fixed");
  accumulator_ += dt * time_.timeScale;
  runFixedSteps();

  time_.deltaTime = float(dt * time_.timeScale);
  time_.time += time_.deltaTime;
  runStarts();
  phase("update");
  forEachLive(Component::kUpdateStep, [](Component& c) { c.update(); });
  phase("delayed");
  runDelayedCalls();
  phase("routines");
  runRoutines();
  phase("late");
  forEachLive(Component::kLateStep, [](Component& c) { c.lateUpdate(); });
  phase("gui");
  forEachLive(Component::kGuiStep, [](Component& c) { c.onGui(); });
  for (System* s : systems_) s->afterGui();
  phase("end");
  flushDestroyed();
  applyPendingSwitch();
  if (prefs_) prefs_->saveIfDirty();
}

void Engine::runFixedSteps() {
  const double step = time_.fixedDeltaTime;
  int steps = 0;
  while (accumulator_ + 1e-9 >= step && steps < limits_.maxFixedStepsPerFrame) {
    accumulator_ -= step;
    ++steps;
    time_.inFixedStep = true;
    time_.deltaTime = float(step);
    runStarts();
    forEachLive(Component::kFixedStep, [](Component& c) { c.fixedUpdate(); });
    for (System* s : systems_) s->afterFixedUpdate();
    time_.inFixedStep = false;
  }
  if (steps == limits_.maxFixedStepsPerFrame) accumulator_ = std::fmod(accumulator_, step);  // drop the backlog
}

template <class Fn>
void Engine::forEachLive(Component::Step step, Fn&& fn) {
  const std::vector<Component*>& list = stepLists_[step];
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->started_ && c->live()) fn(*c);
  }
}

void Engine::runStarts() {
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c) continue;
    pendingStart_[i] = nullptr;
    c->startQueued_ = false;
    if (c->live() && !c->started_) {
      c->started_ = true;
      c->start();
    }
  }
  pendingStart_.clear();
}

void Engine::runDelayedCalls() {
  if (time_.timeScale <= 0.f || delayed_.empty()) return;
  std::vector<Delayed> due;
  auto split = std::stable_partition(delayed_.begin(), delayed_.end(), [&](const Delayed& d) { return d.due > time_.time + kTimeTolerance; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(delayed_.end()));
  delayed_.erase(split, delayed_.end());
  std::sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (auto& d : due) {
    if (!d.fn) continue;
    const bool engineOwned = !d.owner && d.target;
    if (d.owner || engineOwned) d.fn();
  }
}

void Engine::runRoutines() {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) resumeRoutine(*routines_[i]);
  std::erase_if(routines_, [](const auto& s) { return s->killed || !s->owner || s->routine.done(); });
}

void Engine::resumeRoutine(RoutineSlot& slot) {
  if (slot.killed || !slot.owner || slot.routine.done()) return;
  auto& p = slot.routine.promise();
  if (p.suspendedFrame >= time_.frameCount) return;  // suspended in this very frame
  bool ready = false;
  switch (p.wait) {
    case Routine::Wait::None:
    case Routine::Wait::NextFrame: ready = true; break;
    case Routine::Wait::Seconds:
      p.secondsLeft -= time_.deltaTime;
      ready = p.secondsLeft <= float(kTimeTolerance);
      break;
    case Routine::Wait::Until: ready = !p.until || p.until(); break;
  }
  if (!ready) return;
  p.wait = Routine::Wait::None;
  slot.routine.resume();
  if (!slot.routine.done()) slot.routine.promise().suspendedFrame = time_.frameCount;
}

void Engine::addRoutine(Component& owner, Routine r) {
  routines_.push_back(std::make_unique<RoutineSlot>(RoutineSlot{ref(owner), std::move(r)}));
  RoutineSlot* slot = routines_.back().get();
  slot->routine.resume();  // runs up to its first wait at once
  if (!slot->routine.done()) slot->routine.promise().suspendedFrame = time_.frameCount;
}

void Engine::endRoutinesOf(const Component& c) {
  for (auto& s : routines_)
    if (s->owner.get() == &c) s->killed = true;
}

void Engine::addDelayed(Ref<Component> owner, Ref<SceneObject> target, std::function<void()> fn, float seconds) {
  delayed_.push_back({time_.time + std::max(seconds, 0.f), ++delayedOrder_, std::move(owner), std::move(target), std::move(fn)});
}

// --- objects ------------------------------------------------------------------------------

SceneObject& Engine::create(const std::string& name) { return active_->create(name); }

SceneObject& Engine::spawn(const Template& t, const Vec3& position, const Quat& rotation, SceneObject* parent) {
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
  c.token_->alive = false;
  doomedComponents_.push_back(&c);
}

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
      std::unique_ptr<SceneObject> owned = o->parent_ ? o->parent_->detach(o) : o->scene_->release(o);
    }
  }
  std::erase_if(routines_, [](const auto& s) { return s->killed || !s->owner || s->routine.done(); });
  std::erase_if(delayed_, [](const Delayed& d) { return !d.fn || (!d.owner && !d.target); });
  compactRegistries();
}

void Engine::forgetComponent(Component& c) {
  if (c.wasLive_) {
    c.wasLive_ = false;
    c.onDisable();
  }
  c.onDestroy();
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
  if (o.*slot >= b.items.size() || b.items[o.*slot] != &o) return;
  b.items[o.*slot] = nullptr;
  if (++b.holes == b.items.size()) {
    index.erase(it);
    return;
  }
  if (b.holes > 16 && b.holes * 2 > b.items.size()) {
    std::erase(b.items, nullptr);
    for (size_t i = 0; i < b.items.size(); ++i) b.items[i]->*slot = i;
    b.holes = 0;
  }
}

SceneObject* Engine::firstActive(const Index& index, const std::string& key) {
  auto it = index.find(key);
  if (it == index.end()) return nullptr;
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
  if (c.created_ || c.destroyed()) return;
  c.created_ = true;
  c.onCreate();
  updateLive(c);
}

void Engine::updateLive(Component& c) {
  if (!c.created_) return;
  const bool now = c.live();
  if (now == c.wasLive_) return;
  c.wasLive_ = now;
  if (now) {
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
  if (--buildDepth_ > 0) return;
  auto created = std::move(pendingCreate_);
  pendingCreate_.clear();
  for (Component* c : created) componentCreated(*c);
}

void Engine::removeSystem(System* s) { std::erase(systems_, s); }

// --- scenes -------------------------------------------------------------------------------

void Engine::addScene(SceneDef def) { sceneDefs_.push_back(std::move(def)); }

int Engine::buildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < sceneDefs_.size(); ++i) {
    if (sceneDefs_[i].name == name) return int(i);
    for (auto& a : sceneDefs_[i].aliases)
      if (a == name) return int(i);
  }
  return -1;
}

const SceneDef* Engine::sceneDef(int i) const {
  return i >= 0 && i < int(sceneDefs_.size()) ? &sceneDefs_[size_t(i)] : nullptr;
}

bool Engine::loadScene(const std::string& name) {
  const int i = buildIndexOf(name);
  if (i < 0) {
    log("Scene could not be loaded: it is not in the build list");
    return false;
  }
  return loadScene(i);
}

bool Engine::loadScene(int buildIndex) {
  if (!sceneDef(buildIndex)) {
    log("Scene could not be loaded: no scene has that build index");
    return false;
  }
  pendingSwitch_ = buildIndex;
  return true;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(const std::string& name) {
  const int i = buildIndexOf(name);
  if (i < 0) {
    log("Scene could not be loaded: it is not in the build list");
    return nullptr;
  }
  return loadSceneAsync(i);
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int buildIndex) {
  if (!sceneDef(buildIndex)) {
    log("Scene could not be loaded: no scene has that build index");
    return nullptr;
  }
  auto load = std::make_shared<AsyncLoad>();
  load->buildIndex = buildIndex;
  asyncLoads_.emplace_back(load, time_.frameCount);
  return load;
}

void Engine::applyPendingSwitch() {
  std::optional<int> target = pendingSwitch_;
  pendingSwitch_.reset();
  std::shared_ptr<AsyncLoad> finished;
  if (!target) {
    // An asynchronous load is ready at the end of the frame after the one that asked for it.
    for (auto it = asyncLoads_.begin(); it != asyncLoads_.end(); ++it)
      if (it->second < time_.frameCount) {
        finished = it->first;
        target = finished->buildIndex;
        asyncLoads_.erase(it);
        break;
      }
  }
  if (!target) return;
  switchTo(*target);
  if (finished) finished->done = true;
}

void Engine::openScene(int buildIndex) {
  if (!sceneDef(buildIndex)) {
    log("Scene could not be loaded: no scene has that build index");
    return;
  }
  switchTo(buildIndex);
}

Scene& Engine::openEmptyScene(const std::string& name) {
  unloadActive();
  active_ = std::make_unique<Scene>(*this, name, -1);
  return *active_;
}

void Engine::switchTo(int buildIndex) {
  unloadActive();
  const SceneDef& def = sceneDefs_[size_t(buildIndex)];
  active_ = std::make_unique<Scene>(*this, def.name, buildIndex);
  beginBuild();
  if (def.build) def.build(*active_);
  endBuild();
}

void Engine::unloadActive() {
  if (!active_) return;
  for (System* s : systems_) s->beforeSceneUnload(*active_);
  for (auto& r : active_->roots_) scheduleDestroy(*r);
  flushDestroyed();
  active_.reset();
}

void Engine::keepAcrossLoads(SceneObject& obj) {
  if (obj.destroyed()) return;
  if (obj.parent()) obj.setParent(nullptr);
  if (obj.scene_ == persistent_.get()) return;
  std::unique_ptr<SceneObject> owned = obj.scene_->release(&obj);
  if (!owned) return;
  std::function<void(SceneObject&)> move = [&](SceneObject& o) {
    o.scene_ = persistent_.get();
    for (auto& c : o.children_) move(*c);
  };
  move(obj);
  persistent_->adopt(std::move(owned));
}

}  // namespace ew
