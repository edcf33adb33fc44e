#pragma once
// The start-up scene (build index 0): the title card and the ad bootstrap. The splash of the finished game opens build
// index 1 after 3 s and the ad bootstrap lives here; while the main menu and the level grid do not
// exist yet, the title card goes straight to "GamePlay" after 3 s so that the game is playable from
// launch.
namespace ew {
class Scene;
}

namespace emberwing {

void buildStartupScene(ew::Scene& s);

}  // namespace emberwing
