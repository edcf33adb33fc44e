#pragma once
// The build's scene list: every scene name of the game with the builder that fills it.
namespace ew {
class Engine;
}

namespace emberwing {

// Adds the scenes to `engine` in build order (build index 0 first). Call once, before opening
// the first scene.
void registerScenes(ew::Engine& engine);

}  // namespace emberwing
