#pragma once
// The host engine: loaded scenes, the frame loop, time, delayed calls, routines, lookups.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeCast.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace ew {

class PrefStore;
class PrefSaver;

// Where a system runs among the others: within each of its hooks (beginFrame, afterFixedUpdate,
// afterGui) the engine calls the systems in this order, whatever order they were made in.
enum class SystemPhase : int {
  Physics,    // steps the world and reports contacts after each fixed step
  Input,      // gathers the frame's device events first
  Replay,     // replays scripted input on top of the devices
  Interface,  // UI widgets and the immediate-mode GUI read the pointer
  Controls,   // the game's virtual axes and buttons
  Sound,
  Services,   // screen, sleep, links, quit
  Pilot,      // plays the game through its controls (tests, demos)
  Recording,  // records what the frame's input was
  Rendering,  // draws what the others produced, last
};

// Engine-wide services that hook into the frame loop: physics, input, rendering, audio.
class System {
 public:
  virtual ~System() = default;
  virtual SystemPhase phase() const = 0;
  virtual void beginFrame() {}              // before anything else in a frame (input polling)
  virtual void afterFixedUpdate() {}        // after the components' fixed step: physics steps, contacts
  virtual void afterGui() {}                // after the GUI pass: rendering, presenting
  virtual void beforeSceneUnload(Scene&) {} // a scene is about to be torn down
};

// One entry of the build's scene list.
struct SceneDef {
  std::string name;
  std::function<void(Scene&)> build;
  std::vector<std::string> aliases;  // other names that resolve to this scene
};

// Progress of an asynchronous scene load.
struct AsyncLoad {
  int buildIndex = -1;
  bool done = false;
};

class Engine {
 public:
  struct Limits {
    double maxFrameTime = 0.25;  // a stall longer than this counts as this long
    int maxFixedStepsPerFrame = 10;
  };

  explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<FixedClock>());
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- time
  const Time& time() const { return time_; }
  void setTimeScale(float s) { time_.timeScale = s < 0.f ? 0.f : s; }
  void setFixedDeltaTime(float s) { time_.fixedDeltaTime = s; }
  Limits& limits() { return limits_; }
  void setClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }

  // --- the frame loop
  void runFrame();
  void runFrames(int n) {
    for (int i = 0; i < n && !quitRequested_; ++i) runFrame();
  }
  void requestQuit() { quitRequested_ = true; }

  // --- other threads
  // Thread-safe: the call runs on the main thread at the "posted" step of a coming frame, in the
  // order posted. The only way code on another thread reaches the game.
  void post(std::function<void()> fn) { posted_.post(std::move(fn)); }
  // As above, but dropped if `owner` has ended by then. Take the Ref on the main thread.
  void post(Ref<Component> owner, std::function<void()> fn) { posted_.post(std::move(owner), std::move(fn)); }
  bool quitRequested() const { return quitRequested_; }

  // --- scenes
  void addScene(SceneDef def);
  int sceneCount() const { return int(sceneDefs_.size()); }
  int buildIndexOf(const std::string& nameOrAlias) const;  // -1 when unknown
  const SceneDef* sceneDef(int buildIndex) const;
  // Switches to the scene as the current frame ends. False for an unknown scene (logged).
  bool loadScene(const std::string& name);
  bool loadScene(int buildIndex);
  // The current scene keeps running; the new one replaces it once ready, at least one frame later.
  std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
  std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
  // Builds the scene at once, outside any frame (start-up and tests).
  void openScene(int buildIndex);
  Scene* activeScene() const { return active_.get(); }
  Scene& persistentScene() { return *persistent_; }
  // An empty scene to build into directly (tests, benchmarks).
  Scene& openEmptyScene(const std::string& name = "Empty");
  // Keeps a root object (and its children) across scene loads.
  void keepAcrossLoads(SceneObject& obj);

  // --- objects
  SceneObject& create(const std::string& name);  // in the active scene
  SceneObject& spawn(const Template& t, const Vec3& position, const Quat& rotation, SceneObject* parent = nullptr);
  // Destroys now (missing at once, freed at the end of the frame) or after `delay` s of game time.
  void destroy(SceneObject& obj, float delay = 0.f);
  void destroy(Component& c);
  // One active object with this tag, or null (an index lookup, not a tree walk).
  SceneObject* findWithTag(const std::string& tag) const;
  std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
  // One active object with this name, or null.
  SceneObject* findByName(const std::string& name) const;
  // The first component of type T (or derived from it) on an object active in the loaded scenes, or
  // null. Looked up in the type registry: the cost does not grow with the number of components.
  template <class T>
  T* findFirst() const {
    for (Component* c : types_.bucketOf<T>(components_))
      if (c && !c->destroyed() && c->object().activeInHierarchy()) return static_cast<T*>(c);
    return nullptr;
  }
  template <class T>
  std::vector<T*> findAll() const {
    std::vector<T*> out;
    forEach<T>([&](T& t) { out.push_back(&t); });
    return out;
  }
  // Visits each component of type T on an active object, in creation order, without allocating.
  // `fn` must not add components of type T.
  template <class T, class Fn>
  void forEach(Fn&& fn) const {
    const std::vector<Component*>& items = types_.bucketOf<T>(components_);
    for (size_t i = 0; i < items.size(); ++i)
      if (Component* c = items[i]; c && !c->destroyed() && c->object().activeInHierarchy()) fn(*static_cast<T*>(c));
  }
  size_t objectCount() const { return objectCount_; }

  // --- services
  // Makes a system that the engine owns: it lives until the engine ends, and goes after the scenes
  // (in the reverse order of installation), so a scene never outlives what it runs on.
  template <class T, class... Args>
  T& install(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    owned_.push_back(std::move(s));
    return ref;
  }
  // Takes over a system made elsewhere (a factory that can fail).
  template <class T>
  T& adopt(std::unique_ptr<T> s) {
    T& ref = *s;
    owned_.push_back(std::move(s));
    return ref;
  }
  // Systems register themselves as they are made (owned or not) and leave as they end.
  void addSystem(System* s);
  void removeSystem(System* s);
  template <class T>
  T* system() const {
    for (System* s : systems_)
      if (auto* t = typeCast<T>(s)) return t;
    return nullptr;
  }
  // The store saved at the end of every frame that changed it, in the background (PrefSaver);
  // it must outlive the engine or the next setPrefs.
  void setPrefs(PrefStore* prefs);
  PrefStore* prefs() const { return prefs_; }
  // Waits until the background saves asked for so far are on disk.
  void flushPrefSaves();

  // Hooks for tests: called at the named points of each frame.
  std::function<void(const char* phase)> phaseObserver;

 private:
  friend class Component;
  friend class SceneObject;
  friend class Scene;

  struct Delayed {
    double due;
    uint64_t order;
    Ref<Component> owner;  // null for engine-owned calls (delayed destruction)
    Ref<SceneObject> target;
    std::function<void()> fn;
  };
  struct RoutineSlot {
    Ref<Component> owner;
    Routine routine;
    bool killed = false;
  };

  void phase(const char* name) {
    if (phaseObserver) phaseObserver(name);
  }
  void runStarts();
  void runFixedSteps();
  template <class Fn>
  void forEachLive(Component::Step step, Fn&& fn);
  void runDelayedCalls();
  void runRoutines();
  void resumeRoutine(RoutineSlot& slot);
  void flushDestroyed();
  void applyPendingSwitch();
  void savePrefsInBackground();
  void switchTo(int buildIndex);
  void unloadActive();

  // registry bookkeeping
  uint64_t nextObjectId() { return ++lastObjectId_; }
  void registerObject(SceneObject& o);
  void unregisterObject(SceneObject& o);
  // An index of objects by tag or by name. Removal leaves a hole (so lookups keep creation order)
  // and holes are swept out once they are many.
  struct Bucket {
    std::vector<SceneObject*> items;
    size_t holes = 0;
  };
  using Index = std::unordered_map<std::string, Bucket>;
  static void indexAdd(Index& index, const std::string& key, SceneObject& o, size_t SceneObject::*slot);
  static void indexRemove(Index& index, const std::string& key, SceneObject& o, size_t SceneObject::*slot);
  static SceneObject* firstActive(const Index& index, const std::string& key);
  void indexTag(SceneObject& o, const std::string& oldTag);
  void indexName(SceneObject& o, const std::string& oldName);
  void forgetComponent(Component& c);
  void compactRegistries();
  void registerComponent(Component& c);
  void componentCreated(Component& c);
  void updateLive(Component& c);
  void scheduleDestroy(SceneObject& o);
  void scheduleDestroy(Component& c);
  void addDelayed(Ref<Component> owner, Ref<SceneObject> target, std::function<void()> fn, float seconds);
  void addRoutine(Component& owner, Routine r);
  void endRoutinesOf(const Component& c);
  void beginBuild() { ++buildDepth_; }
  void endBuild();

  std::unique_ptr<Clock> clock_;
  Time time_;
  Limits limits_;
  double accumulator_ = 0.0;
  bool quitRequested_ = false;

  std::vector<SceneDef> sceneDefs_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::optional<int> pendingSwitch_;
  std::vector<std::pair<std::shared_ptr<AsyncLoad>, int64_t>> asyncLoads_;  // load, frame asked

  uint64_t lastObjectId_ = 0;
  size_t objectCount_ = 0;
  Index byTag_;
  Index byName_;
  std::vector<Component*> components_;  // creation order; null where removed
  mutable TypeRegistry types_;          // filled lazily by the typed lookups
  size_t removedComponents_ = 0;
  std::vector<Component*> stepLists_[Component::kStepCount];  // per step, the components that override it
  size_t removedFromStep_[Component::kStepCount] = {};
  std::vector<Component*> pendingStart_;
  std::vector<Component*> pendingCreate_;
  int buildDepth_ = 0;
  std::vector<SceneObject*> doomedObjects_;
  std::vector<Component*> doomedComponents_;

  std::vector<Delayed> delayed_;
  uint64_t delayedOrder_ = 0;
  std::vector<std::unique_ptr<RoutineSlot>> routines_;
  std::vector<System*> systems_;  // in phase order
  std::vector<std::unique_ptr<System>> owned_;
  PrefStore* prefs_ = nullptr;
  std::unique_ptr<PrefSaver> prefSaver_;  // made with the first change to save
  MainThreadQueue posted_;
};

}  // namespace ew
