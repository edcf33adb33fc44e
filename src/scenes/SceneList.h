#pragma once
// The build's scene list: one row per scene, {name, build index, builder, other names}. Each scene's
// content lives in a folder of its own under scenes/.
#include <string>
#include <vector>

namespace ew {
class Engine;
class Scene;
}  // namespace ew

namespace emberwing {

struct SceneEntry {
  const char* name;
  int buildIndex;
  void (*build)(ew::Scene&);
  std::vector<std::string> aliases;  // other names that load the same scene
};

// Every scene of the game, in build order (build index 0 first).
const std::vector<SceneEntry>& sceneTable();

// Adds the scenes to `engine` in build order. Call once, before opening the first scene.
void registerScenes(ew::Engine& engine);

}  // namespace emberwing
