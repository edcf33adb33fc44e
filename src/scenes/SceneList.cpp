#include "scenes/SceneList.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "ads/AdBootstrapScene.h"
#include "engine/core/Engine.h"
#include "scenes/GamePlayScene.h"
#include "scenes/TitleCard.h"
#include "state/GameState.h"

namespace emberwing {

namespace {

// The start-up scene. The splash of the finished game opens build index 1 after 3 s and the ad
// bootstrap lives here; while the main menu and the level grid do not exist yet, the title card
// goes straight to "GamePlay" after 3 s so that the game is playable from launch.
void buildStartup(ew::Scene& s) {
  buildTitleCard(s, "Emberwing", 96.f);
  addAdBootstrap(s);
  s.create("Splash").add<LoadSceneAfter>(scene::GamePlay, 3.f);
}

// Screens that are not built yet say so and pass on to the race at once.
void buildComingSoon(ew::Scene& s, const char* text) {
  buildTitleCard(s, text, 40.f);
  s.create("Forward").add<LoadSceneAfter>(scene::GamePlay, 0.f);
}

}  // namespace

void registerScenes(ew::Engine& engine) {
  std::vector<scene::BuildEntry> order(std::begin(scene::buildList), std::end(scene::buildList));
  std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.buildIndex < b.buildIndex; });
  for (const scene::BuildEntry& e : order) {
    const std::string name = e.name;
    ew::SceneDef def{name, nullptr, {}};
    if (name == scene::Startup) def.build = buildStartup;
    else if (name == scene::Loading) def.build = [](ew::Scene& s) { buildComingSoon(s, "Loading"); };
    else if (name == scene::MainMenu) {
      def.build = [](ew::Scene& s) { buildComingSoon(s, "Main menu coming soon"); };
      def.aliases = {scene::Mainmenu};  // the combat HUD's "Main menu" button uses this spelling
    } else if (name == scene::GamePlay) def.build = buildGamePlayScene;
    else if (name == scene::CarSelection) def.build = [](ew::Scene& s) { buildComingSoon(s, "Vehicle picker coming soon"); };
    else if (name == scene::Levels) def.build = [](ew::Scene& s) { buildComingSoon(s, "Levels coming soon"); };
    engine.addScene(std::move(def));
  }
}

}  // namespace emberwing
