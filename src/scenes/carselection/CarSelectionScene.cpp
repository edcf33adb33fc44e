#include "scenes/carselection/CarSelectionScene.h"

#include "scenes/common/TitleCard.h"
#include "state/GameState.h"

namespace emberwing {

void buildCarSelectionScene(ew::Scene& s) {
  buildComingSoon(s, "Vehicle picker coming soon");
}

}  // namespace emberwing
