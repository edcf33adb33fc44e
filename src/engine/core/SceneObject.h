#pragma once
// A scene object: name, tag, active flag, place in the hierarchy, transform and components.
// Objects are owned by their parent (or their scene when at the root); everything else holds Refs.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeCast.h"

namespace ew {

class Scene;
class Engine;

// Which per-step hooks a component class overrides, found at compile time so that a course of
// 100,000 colliders costs the frame loop nothing.
template <class T>
constexpr uint8_t overriddenSteps() {
  uint8_t steps = 0;
  auto mark = [&](bool overridden, Component::Step s) {
    if (overridden) steps |= uint8_t(1u << s);
  };
  // An override the class keeps private cannot be named here: count it as overridden.
  if constexpr (requires { &T::fixedUpdate; }) mark(!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>, Component::kFixedStep);
  else mark(true, Component::kFixedStep);
  if constexpr (requires { &T::update; }) mark(!std::is_same_v<decltype(&T::update), void (Component::*)()>, Component::kUpdateStep);
  else mark(true, Component::kUpdateStep);
  if constexpr (requires { &T::lateUpdate; }) mark(!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>, Component::kLateStep);
  else mark(true, Component::kLateStep);
  if constexpr (requires { &T::onGui; }) mark(!std::is_same_v<decltype(&T::onGui), void (Component::*)()>, Component::kGuiStep);
  else mark(true, Component::kGuiStep);
  return steps;
}

// Which contact hooks a component class overrides, the same way.
template <class T>
constexpr uint8_t overriddenContactHooks() {
  using Hook = void (Component::*)(SceneObject&);
  uint8_t hooks = 0;
  if constexpr (requires { &T::onTriggerEnter; }) hooks |= std::is_same_v<decltype(&T::onTriggerEnter), Hook> ? 0 : Component::kTriggerEnterHook;
  else hooks |= Component::kTriggerEnterHook;
  if constexpr (requires { &T::onTriggerExit; }) hooks |= std::is_same_v<decltype(&T::onTriggerExit), Hook> ? 0 : Component::kTriggerExitHook;
  else hooks |= Component::kTriggerExitHook;
  if constexpr (requires { &T::onCollisionBegin; }) hooks |= std::is_same_v<decltype(&T::onCollisionBegin), Hook> ? 0 : Component::kCollisionBeginHook;
  else hooks |= Component::kCollisionBeginHook;
  return hooks;
}

class SceneObject {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  void setName(const std::string& name);
  const std::string& tag() const { return tag_; }
  void setTag(const std::string& tag);
  bool compareTag(const std::string& tag) const { return tag_ == tag; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_ && !destroyed(); }
  void setActive(bool on);
  bool destroyed() const { return !life_.alive(); }
  std::shared_ptr<const LifeToken> lifeToken() const { return life_.token(); }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  SceneObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // A direct child by name, or null.
  SceneObject* findChild(const std::string& name) const;
  // Moves this object under `parent` (null: to the scene's root), keeping its world transform.
  void setParent(SceneObject* parent, bool keepWorld = true);
  // Creates a child object.
  SceneObject& addChild(const std::string& name);

  Scene& scene() const { return *scene_; }
  Engine& engine() const;

  template <class T, class... Args>
  T& add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->steps_ = overriddenSteps<T>();
    c->contactHooks_ = overriddenContactHooks<T>();
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  // The first live-or-not (but not destroyed) component of type T on this object, or null.
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = typeCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* getInParent() const {  // this object, then its ancestors
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->get<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* getInChildren() const {  // this object, then its descendants depth first
    if (auto* t = get<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->getInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  void getAllInChildren(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = typeCast<T>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->getAllInChildren(out);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // False when no component added to this object overrides the hook: physics then looks no further.
  bool mayHear(Component::ContactHook hook) const { return (contactHooks_ & hook) != 0; }

  // Calls the operation `name` on each component of this object that has one; none is required.
  void sendMessage(const std::string& name, const MessageArg& arg = {});
  // The same for this object and all its descendants.
  void broadcastMessage(const std::string& name, const MessageArg& arg = {});

 private:
  friend class Scene;
  friend class Engine;
  friend class Component;
  friend class Transform;

  void attach(std::unique_ptr<Component> c);
  void refreshActive(bool parentActive);
  void markDestroyed();
  std::unique_ptr<SceneObject> detach(SceneObject* child);

  // What sending an event or a frame's pass reads comes first: one cache line.
  Scene* scene_;
  uint64_t id_;
  bool active_ = true;
  bool activeInHierarchy_ = true;
  uint8_t contactHooks_ = 0;  // every ContactHook that some component ever added here overrides
  Life life_;
  std::vector<std::unique_ptr<Component>> components_;
  SceneObject* parent_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  size_t tagSlot_ = 0, nameSlot_ = 0;  // places in the engine's lookup indices
  std::vector<std::unique_ptr<SceneObject>> children_;
  Transform transform_{*this};
};

}  // namespace ew
