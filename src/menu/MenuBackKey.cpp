#include "menu/MenuBackKey.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace emberwing {

void MenuBackKey::update() {
  const ew::Input* in = ew::Input::of(engine());
  GuiManager* m = menu.get();
  if (!in || !m || !in->actionDown("Back")) return;
  const auto shown = [&](int p) { return isShown(m->NavPanels[size_t(p)]); };
  if (shown(GuiManager::kLoading)) return;  // a level is on its way
  if (shown(GuiManager::kExit)) m->MainGui("back");
  else if (shown(GuiManager::kLevels)) m->MainGui("back1");
  else if (shown(GuiManager::kDragons) || shown(GuiManager::kAux)) m->MainGui("back");
  else if (shown(GuiManager::kMain)) m->MainGui("exit");
}

}  // namespace emberwing
