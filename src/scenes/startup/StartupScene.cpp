#include "scenes/startup/StartupScene.h"

#include "ads/AdBootstrapScene.h"
#include "scenes/common/TitleCard.h"
#include "state/GameState.h"

namespace emberwing {

void buildStartupScene(ew::Scene& s) {
  buildTitleCard(s, "Emberwing", 96.f);
  addAdBootstrap(s);
  s.create("Splash").add<LoadSceneAfter>(scene::GamePlay, 3.f);
}

}  // namespace emberwing
