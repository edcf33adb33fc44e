#pragma once
// The level grid screen: the painted vehicle on its plinth, the main panel (play, garage, sound,
// exit, cash), the grid panel, the exit question and the loading panel of GuiManagers.
namespace ew {
class Scene;
}

namespace emberwing {

void buildLevelsScene(ew::Scene& s);

}  // namespace emberwing
