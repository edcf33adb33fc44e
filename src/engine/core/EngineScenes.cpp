// The engine's scenes: the build list, loads at once and asynchronous, switching, and objects kept
// across loads.
#include <functional>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace ew {

void Engine::addScene(SceneDef def) { sceneDefs_.push_back(std::move(def)); }

// Entries are searched in build order, each by its name and then by its aliases, so an alias of an
// earlier entry wins over the same name on a later one. Returns -1 when nothing matches.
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
  // Only records the request: the current scene stays until applyPendingSwitch runs, and a second
  // request before then replaces the first.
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
  // Stamped with the frame of the request. Asked for in frame 10, it fails the 10 < 10 test that
  // frame and passes 10 < 11 in the next.
  asyncLoads_.emplace_back(load, time_.frameCount);
  return load;
}

void Engine::applyPendingSwitch() {
  std::optional<int> target = pendingSwitch_;
  // Cleared before switching, so a load requested by the new scene's build function stays pending
  // for the next call instead of being wiped.
  pendingSwitch_.reset();
  std::shared_ptr<AsyncLoad> finished;
  // A direct request goes first and leaves the asynchronous loads queued; otherwise at most one of
  // them is taken per call, the oldest that is ready.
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
  // Set only after the build function has returned, so whoever holds the handle sees done with the
  // new scene in place.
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
  // Build index -1 matches no entry in the build list.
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
  // Systems are told while the scene's objects still exist; the objects are then destroyed, and
  // the Scene they point to goes last.
  for (System* s : systems_) s->beforeSceneUnload(*active_);
  for (auto& r : active_->roots_) scheduleDestroy(*r);
  flushDestroyed();
  active_.reset();
}

void Engine::keepAcrossLoads(SceneObject& obj) {
  if (obj.destroyed()) return;
  // release looks only among a scene's roots, so a child has to become a root first. If its parent
  // was already persistent, this alone is enough and the next test returns.
  if (obj.parent()) obj.setParent(nullptr);
  if (obj.scene_ == persistent_.get()) return;
  std::unique_ptr<SceneObject> owned = obj.scene_->release(&obj);
  if (!owned) return;
  // Every object stores its own scene pointer, so the whole subtree is rewritten, not just the
  // root.
  std::function<void(SceneObject&)> move = [&](SceneObject& o) {
    o.scene_ = persistent_.get();
    for (auto& c : o.children_) move(*c);
  };
  move(obj);
  persistent_->adopt(std::move(owned));
}

}  // namespace ew
