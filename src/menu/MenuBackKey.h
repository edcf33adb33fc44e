#pragma once
// Escape on the main menu goes back one screen: from the dragons to the main panel, from the
// levels to the vehicle picker (as their BACK control does), from the exit question back to the main panel, and from the main panel
// to the exit question.
#include "engine/core/Component.h"
#include "menu/GuiManager.h"

namespace emberwing {

class MenuBackKey : public ew::Component {
 public:
  ew::Ref<GuiManager> menu;
  void update() override;
};

}  // namespace emberwing
