#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/PrefSaver.h"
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
  while (!owned_.empty()) owned_.pop_back();  // a system's destructor may still ask for another
  prefSaver_.reset();  // finishes a save under way
  if (prefs_) prefs_->saveIfDirty();
}

void Engine::setPrefs(PrefStore* prefs) {
  prefSaver_.reset();  // its thread writes the store it was made for
  prefs_ = prefs;
}

void Engine::flushPrefSaves() {
  if (prefSaver_) prefSaver_->flush();
}

// A frame never waits for the disk: a store kept in a file is written by the saver's thread. A
// store in memory has nothing to wait for, and a read-only one nothing to write.
void Engine::savePrefsInBackground() {
  if (!prefs_ || !prefs_->dirty()) return;
  if (prefs_->path().empty()) {
    prefs_->save();
    return;
  }
  if (prefs_->readOnly()) return;
  if (!prefSaver_) prefSaver_ = std::make_unique<PrefSaver>([store = prefs_] { store->saveIfDirty(); });
  prefSaver_->request();
}

// ---------------------------------------------------------------------------------------------
// The frame, in order. Every pass iterates what existed when it began and skips whatever was
// destroyed or switched off during it; destruction and scene switches wait for the frame's end.
//
// Systems run in their phase's order (SystemPhase in Engine.h) within each of their hooks.
//
//   1. systems' beginFrame (input)
//   2. calls posted by other threads (Engine::post), in the order they arrived
//   3. start() of components that became live
//   (the frame's scaled time is taken here, from the time scale as it stands at the frame's start)
//   4. the due fixed steps, each: start() of new components, fixedUpdate(), then physics with its
//      contact and trigger callbacks (systems' afterFixedUpdate)
//   5. update()
//   6. due delayed calls (none while the time scale is 0)
//   7. frame routines
//   8. lateUpdate()
//   9. onGui(), then systems' afterGui (rendering)
//  10. deferred destruction, then a pending scene switch
//  11. the preference store is saved if a value changed
// ---------------------------------------------------------------------------------------------
void Engine::runFrame() {
  const double dt = std::min(std::max(clock_->nextFrame(), 0.0), limits_.maxFrameTime);
  ++time_.frameCount;
  time_.unscaledDeltaTime = float(dt);
  time_.unscaledTime += dt;

  phase("begin");
  for (System* s : systems_) s->beginFrame();
  phase("posted");
  posted_.run();
  runStarts();

  // The frame's scaled time is fixed by the time scale as the frame began: a change made during
  // the frame (a contact callback, an update) takes effect from the next frame on.
  const double scale = time_.timeScale;
  phase("fixed");
  accumulator_ += dt * scale;
  runFixedSteps();

  time_.deltaTime = float(dt * scale);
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
  savePrefsInBackground();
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
    case Routine::Wait::Frames: ready = --p.framesLeft <= 0; break;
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

}  // namespace ew
