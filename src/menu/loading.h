#pragma once
// The loader of the loading screen: MainMenu() starts loading "MainMenu" in the background while
// the loading screen keeps running. The loading screen binds it to the end of its progress clip.
#include "engine/core/Component.h"

namespace emberwing {

class loading : public ew::Component {
 public:
  void MainMenu();
};

}  // namespace emberwing
