#pragma once
// The level grid scene. Until it is built it says so and passes on to the race at once.
namespace ew {
class Scene;
}

namespace emberwing {

void buildLevelsScene(ew::Scene& s);

}  // namespace emberwing
