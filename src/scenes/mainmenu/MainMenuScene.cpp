#include "scenes/mainmenu/MainMenuScene.h"

#include "scenes/common/TitleCard.h"
#include "state/GameState.h"

namespace emberwing {

void buildMainMenuScene(ew::Scene& s) {
  buildComingSoon(s, "Main menu coming soon");
}

}  // namespace emberwing
