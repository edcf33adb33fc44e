#include "menu/MenuBackKey.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "menu/GuiManagers.h"

namespace emberwing {

namespace {

// The level panel's way back is its grid's: the vehicle picker.
void levelsBack(GuiManager& m) {
  ew::SceneObject* levels = m.NavPanels[GuiManager::kLevels].get();
  if (GuiManagers* grid = levels ? levels->get<GuiManagers>() : nullptr) grid->backfromLevel();
}

}  // namespace

void MenuBackKey::update() {
  const ew::Input* in = ew::Input::of(engine());
  GuiManager* m = menu.get();
  if (!in || !m || !in->actionDown("Back")) return;
  const auto shown = [&](int p) { return isShown(m->NavPanels[size_t(p)]); };
  if (shown(GuiManager::kLoading)) return;  // a level is on its way
  if (shown(GuiManager::kExit)) m->MainGui("back");
  else if (shown(GuiManager::kLevels)) levelsBack(*m);
  else if (shown(GuiManager::kDragons) || shown(GuiManager::kAux)) m->MainGui("back");
  else if (shown(GuiManager::kMain)) m->MainGui("exit");
}

}  // namespace emberwing
