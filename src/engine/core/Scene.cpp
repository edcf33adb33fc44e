/*
 * Holds a scene's root objects, and through them the whole tree, by unique_ptr. adopt and release
 * pass that ownership in and out when an object is reparented or kept across loads.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace ew {

// Defined here because destroying roots_ needs the complete SceneObject type, which the header
// only declares.
Scene::~Scene() = default;

SceneObject& Scene::create(const std::string& name) {
  auto obj = std::make_unique<SceneObject>(*this, name);
  SceneObject& ref = *obj;
  roots_.push_back(std::move(obj));
  return ref;
}

SceneObject* Scene::find(const std::string& name) const {
  std::function<SceneObject*(const SceneObject&)> walk = [&](const SceneObject& o) -> SceneObject* {
    // A destroyed object is not returned, but its children are still searched.
    if (o.name() == name && !o.destroyed()) return const_cast<SceneObject*>(&o);
    for (auto& c : o.children())
      if (auto* f = walk(*c)) return f;
    return nullptr;
  };
  for (auto& r : roots_)
    if (auto* f = walk(*r)) return f;
  return nullptr;
}

void Scene::adopt(std::unique_ptr<SceneObject> obj) { roots_.push_back(std::move(obj)); }

std::unique_ptr<SceneObject> Scene::release(SceneObject* obj) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == obj; });
  if (it == roots_.end()) return nullptr;
  auto out = std::move(*it);
  roots_.erase(it);
  return out;
}

}  // namespace ew
