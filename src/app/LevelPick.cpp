#include "app/LevelPick.h"

#include "engine/core/Engine.h"
#include "state/GameState.h"
#include "state/Prefs.h"

namespace emberwing {

void applyLevelPick(ew::Engine& engine, Options& o) {
  if (!o.level && !o.dragon) {
    // `--scene GamePlay` without a pick flies level 1 (the grid would have picked one).
    if (o.scene == scene::GamePlay && state::GuiManager::dragonlevel < 1) state::GuiManager::dragonlevel = 1;
    return;
  }
  state::GuiManager::dragon = o.dragon.value_or(1);
  state::GuiManager::dragonlevel = o.level.value_or(1);
  state::FlightSystem::boost = saturatingAdd(state::FlightSystem::boost, 1);  // a level pick grants one boost
  setPrefInt(engine, prefkey::boost, state::FlightSystem::boost);
  if (o.scene.empty()) o.scene = scene::GamePlay;
}

}  // namespace emberwing
