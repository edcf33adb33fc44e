#pragma once
// A component: behaviour attached to a scene object.
//
// Hooks, in the order the engine calls them (the frame order itself is written in Engine.cpp):
//   onCreate      once, when the component and its object are fully built (after a scene builder or
//                 a template spawn has configured it; at once when added at run time)
//   onEnable      each time it becomes live: enabled, object active in the hierarchy
//   start         once, before its first fixed step or frame in which it is live
//   fixedUpdate   every fixed step (0.02 s of game time) while live
//   update        every frame while live
//   lateUpdate    every frame after all updates, delayed calls and routines, while live
//   onGui         every frame in the immediate-mode GUI pass, while live
//   onTriggerEnter / onTriggerExit / onCollisionBegin   physics contacts, after each fixed step
//   onDisable     each time it stops being live (also before destruction)
//   onDestroy     once, when the object or component is destroyed (at the end of the frame)
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"

namespace ew {

class SceneObject;
class Engine;
class Scene;
struct Time;

using MessageArg = std::any;

class Component {
 public:
  // The per-step hooks; the frame loop visits a component only in the passes it overrides.
  enum Step : uint8_t { kFixedStep = 0, kUpdateStep = 1, kLateStep = 2, kGuiStep = 3, kStepCount = 4 };
  // The contact hooks; physics calls a component only for the ones its class overrides.
  enum ContactHook : uint8_t { kTriggerEnterHook = 1, kTriggerExitHook = 2, kCollisionBeginHook = 4 };

  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onGui() {}
  virtual void onTriggerEnter(SceneObject& /*other*/) {}
  virtual void onTriggerExit(SceneObject& /*other*/) {}
  virtual void onCollisionBegin(SceneObject& /*other*/) {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  SceneObject& object() const { return *object_; }
  Engine& engine() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, on an object that is active in the hierarchy, and not destroyed.
  bool live() const;
  bool destroyed() const { return !life_.alive(); }
  // Whether this component's class overrides the hook (an override it keeps private counts too).
  bool hears(ContactHook hook) const { return (contactHooks_ & hook) != 0; }
  std::shared_ptr<const LifeToken> lifeToken() const { return life_.token(); }

  // Runs `fn` on this component after `seconds` of scaled game time. Several may be pending;
  // none runs while the time scale is 0; they end with the component.
  template <class C>
  void invoke(void (C::*fn)(), float seconds) {
    invokeFn([this, fn] { (static_cast<C*>(this)->*fn)(); }, seconds);
  }
  void invokeFn(std::function<void()> fn, float seconds);
  void cancelInvokes();

  // Starts a frame routine: it runs at once up to its first wait.
  void startRoutine(Routine routine);
  void stopRoutines();

  // Named messages: the operation that `SceneObject::sendMessage(name)` calls on this component.
  template <class C>
  void onMessage(const std::string& name, void (C::*fn)()) {
    onMessage(name, [this, fn](const MessageArg&) { (static_cast<C*>(this)->*fn)(); });
  }
  template <class C>
  void onMessage(const std::string& name, void (C::*fn)(const MessageArg&)) {
    onMessage(name, [this, fn](const MessageArg& a) { (static_cast<C*>(this)->*fn)(a); });
  }
  void onMessage(const std::string& name, std::function<void(const MessageArg&)> handler);
  // True when a handler of that name exists (and was called).
  bool receiveMessage(const std::string& name, const MessageArg& arg);

 private:
  friend class SceneObject;
  friend class Engine;
  friend class TypeRegistry;

  SceneObject* object_ = nullptr;
  Life life_;
  bool enabled_ = true;
  bool wasLive_ = false;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  size_t registryIndex_ = 0;
  uint8_t steps_ = 0xF;  // bit per Step that this component's class overrides
  uint8_t contactHooks_ = kTriggerEnterHook | kTriggerExitHook | kCollisionBeginHook;  // the ContactHooks it overrides
  size_t stepSlot_[kStepCount] = {};
  std::vector<std::pair<uint32_t, uint32_t>> typeSlots_;  // (bucket, place) in the engine's type registry
  std::vector<std::pair<std::string, std::function<void(const MessageArg&)>>> messages_;
};

}  // namespace ew
