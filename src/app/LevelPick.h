#pragma once
// --level and --dragon: the picks the main menu and the level grid would make, for tests and demos.
#include "app/Options.h"

namespace ew {
class Engine;
}

namespace emberwing {

// Chooses dragon --dragon (default 1) and level --level (default 1) as the menus do, grants the
// level pick's boost, and makes "GamePlay" the first scene unless --scene names another. With
// neither option, --scene GamePlay starts level 1.
void applyLevelPick(ew::Engine& engine, Options& options);

}  // namespace emberwing
