#pragma once
// The menus' part of the state dump: what a player sees of a menu screen.
#include <nlohmann/json.hpp>

namespace ew {
class Engine;
}

namespace emberwing {

// On the menu screens ("MainMenu", "Levels", "CarSelection"): {"panels": the panels shown,
// "focused": the control with the keyboard focus or null, "controls": {name: {"shown", "enabled",
// "locked"}} for every button of a shown holder (a level button of another page is left out)};
// null in any other scene.
nlohmann::json dumpMenu(ew::Engine& engine);

}  // namespace emberwing
