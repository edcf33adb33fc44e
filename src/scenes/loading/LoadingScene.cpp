#include "scenes/loading/LoadingScene.h"

#include "scenes/common/TitleCard.h"
#include "state/GameState.h"

namespace emberwing {

void buildLoadingScene(ew::Scene& s) {
  buildComingSoon(s, "Loading");
}

}  // namespace emberwing
