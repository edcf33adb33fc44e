#include "scenes/levels/LevelsScene.h"

#include "scenes/common/TitleCard.h"
#include "state/GameState.h"

namespace emberwing {

void buildLevelsScene(ew::Scene& s) {
  buildComingSoon(s, "Levels coming soon");
}

}  // namespace emberwing
