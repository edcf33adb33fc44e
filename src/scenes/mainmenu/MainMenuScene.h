#pragma once
// The main menu. Until it is built it says so and passes on to the race at once.
namespace ew {
class Scene;
}

namespace emberwing {

void buildMainMenuScene(ew::Scene& s);

}  // namespace emberwing
