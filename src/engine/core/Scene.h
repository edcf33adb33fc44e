#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ew {

class Engine;
class SceneObject;

// A loaded scene: the root objects it owns.
class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex) : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Engine& engine() const { return *engine_; }

  // Creates a root object in this scene.
  SceneObject& create(const std::string& name);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // The first object with that name anywhere in the scene, active or not (scene set-up code uses it).
  SceneObject* find(const std::string& name) const;

 private:
  friend class SceneObject;
  friend class Engine;
  void adopt(std::unique_ptr<SceneObject> obj);
  std::unique_ptr<SceneObject> release(SceneObject* obj);

  Engine* engine_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

// A template object built in code; every spawn builds an independent copy.
struct Template {
  std::string name;
  std::function<void(SceneObject&)> build;
  explicit operator bool() const { return bool(build); }
};

}  // namespace ew
