#include "app/LevelPick.h"

#include "engine/core/Engine.h"
#include "state/GameState.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

void applyLevelPick(ew::Engine& engine, Options& o) {
  if (!o.level && !o.dragon) {
    // `--scene GamePlay` without a pick flies level 1 (the grid would have picked one).
    if (o.scene == scene::GamePlay && gameState.GuiManager.dragonlevel < 1) gameState.GuiManager.dragonlevel = 1;
    return;
  }
  gameState.GuiManager.dragon = o.dragon.value_or(1);
  gameState.GuiManager.dragonlevel = o.level.value_or(1);
  gameState.FlightSystem.boost = saturatingAdd(gameState.FlightSystem.boost, 1);  // a level pick grants one boost
  setPrefInt(engine, prefkey::boost, gameState.FlightSystem.boost);
  if (o.scene.empty()) o.scene = scene::GamePlay;
}

}  // namespace emberwing
