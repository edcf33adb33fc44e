#pragma once
// The panels over the play: pause (resume, restart, home), help (how to fly, resume), level
// completed (coins won, new balance; next, restart, home) and level failed (continue, restart,
// home). Each is a centred card that fits any screen of 4:3 to 20:9, all inactive at first.
#include "scenes/common/GameplayUi.h"

namespace emberwing {

void buildGameplayPanels(ew::SceneObject& canvas, GameplayUi& ui);
// The pause and help buttons on the gameplay panel.
void buildPlayButtons(ew::SceneObject& gamePlayPanel, GameplayUi& ui);

}  // namespace emberwing
