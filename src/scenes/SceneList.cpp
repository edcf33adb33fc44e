/*
 * Holds the table that ties each scene's name, index and aliases to its builder, and hands the
 * rows to the engine.
 */
#include "scenes/SceneList.h"

#include "engine/core/Engine.h"
#include "scenes/arena/ArenaScene.h"
#include "scenes/carselection/CarSelectionScene.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/levels/LevelsScene.h"
#include "scenes/loading/LoadingScene.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "scenes/startup/StartupScene.h"
#include "state/Names.h"

namespace emberwing {

const std::vector<SceneEntry>& sceneTable() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::vector<SceneEntry> table = {
      {scene::Startup, scene::StartupIndex, buildStartupScene, {}},
      {scene::Loading, scene::AfterSplashIndex, buildLoadingScene, {}},
      // The combat HUD's "Main menu" button spells it with a small m.
      {scene::MainMenu, scene::MainMenuIndex, buildMainMenuScene, {scene::Mainmenu}},
      {scene::GamePlay, scene::GamePlayIndex, buildGamePlayScene, {}},
      {scene::CarSelection, scene::CarSelectionIndex, buildCarSelectionScene, {}},
      {scene::Levels, scene::LevelsIndex, buildLevelsScene, {}},
      {scene::Arena, scene::ArenaIndex, buildArenaScene, {}},
  };
  return table;
}

void registerScenes(ew::Engine& engine) {
  // The build index is not passed on: the order of the rows alone carries the build order, so a
  // new row must go in its right place.
  for (const SceneEntry& e : sceneTable()) engine.addScene({e.name, e.build, e.aliases});
}

}  // namespace emberwing
