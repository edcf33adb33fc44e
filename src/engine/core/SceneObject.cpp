/*
 * Keeps the scene tree consistent as objects are made, switched, moved and destroyed. Each parent
 * owns its children, and changes of active state run down from the changed object to its
 * descendants. The engine is told of each object, component, name and tag, so its lookups follow
 * the tree. Destruction has two stages: markDestroyed ends the life flags at once, and the
 * destructor releases the memory later.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"

namespace ew {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  id_ = engine().nextObjectId();
  engine().registerObject(*this);
}

SceneObject::~SceneObject() {
  // An object that went through markDestroyed is unregistered already.
  if (!destroyed()) engine().unregisterObject(*this);
  children_.clear();
  components_.clear();
}

Engine& SceneObject::engine() const { return scene_->engine(); }

void SceneObject::setName(const std::string& name) {
  const std::string old = name_;
  name_ = name;
  if (!destroyed()) engine().indexName(*this, old);
}

void SceneObject::setTag(const std::string& tag) {
  const std::string old = tag_;
  tag_ = tag;
  if (!destroyed()) engine().indexTag(*this, old);
}

void SceneObject::setActive(bool on) {
  if (active_ == on || destroyed()) return;
  active_ = on;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::refreshActive(bool parentActive) {
  const bool now = parentActive && active_;
  // An unchanged result ends the walk: a child switched off itself stays off when its parent comes
  // on, so its whole branch is skipped.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  for (auto& c : components_) {
    if (!now) engine().endRoutinesOf(*c);  // switching an object off ends its routines
    engine().updateLive(*c);
  }
  for (auto& ch : children_) ch->refreshActive(now);
}

SceneObject* SceneObject::findChild(const std::string& name) const {
  for (auto& c : children_)
    if (c->name_ == name && !c->destroyed()) return c.get();
  return nullptr;
}

SceneObject& SceneObject::addChild(const std::string& name) {
  auto obj = std::make_unique<SceneObject>(*scene_, name);
  obj->parent_ = this;
  // Set directly, since a new object has no components or children to notify.
  obj->activeInHierarchy_ = activeInHierarchy_;
  SceneObject& ref = *obj;
  children_.push_back(std::move(obj));
  return ref;
}

std::unique_ptr<SceneObject> SceneObject::detach(SceneObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == child; });
  if (it == children_.end()) return nullptr;
  auto out = std::move(*it);
  children_.erase(it);
  return out;
}


void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
  if (newParent == parent_ || newParent == this) return;
  for (SceneObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before the move, because both values depend on the old parent.
  const Vec3 pos = transform_.position();
  const Quat rot = transform_.rotation();
  std::unique_ptr<SceneObject> self = parent_ ? parent_->detach(this) : scene_->release(this);
  if (!self) return;
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
    if (newParent->scene_ != scene_) {
      std::function<void(SceneObject&)> move = [&](SceneObject& o) {
        o.scene_ = newParent->scene_;
        for (auto& c : o.children_) move(*c);
      };
      move(*this);
    }
  } else {
    scene_->adopt(std::move(self));
  }
  transform_.markDirty();
  // Only position and rotation are kept: local scale 1 under a parent of scale 2 measures 2 in the
  // world, but 1 once at the root.
  if (keepWorld) transform_.setPositionAndRotation(pos, rot);
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  contactHooks_ |= c->contactHooks_;
  Component& ref = *c;
  components_.push_back(std::move(c));
  engine().registerComponent(ref);
}

void SceneObject::markDestroyed() {
  if (destroyed()) return;
  engine().unregisterObject(*this);
  life_.end();
  for (auto& c : components_) c->life_.end();
  for (auto& ch : children_) ch->markDestroyed();
}

void SceneObject::sendMessage(const std::string& name, const MessageArg& arg) {
  if (destroyed()) return;
  // Components added by a handler miss this message; the second bound covers a list that shrinks
  // meanwhile.
  const size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i)
    if (!components_[i]->destroyed()) components_[i]->receiveMessage(name, arg);
}

void SceneObject::broadcastMessage(const std::string& name, const MessageArg& arg) {
  if (destroyed()) return;
  sendMessage(name, arg);
  // Handlers may change children_, so the loop runs over Refs; a child destroyed meanwhile reads
  // null and is skipped.
  std::vector<Ref<SceneObject>> kids;
  for (auto& ch : children_) kids.push_back(ref(*ch));
  for (auto& k : kids)
    if (k) k->broadcastMessage(name, arg);
}

}  // namespace ew
