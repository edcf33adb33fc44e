/*
 * Holds the choice of ghost as one level number and one file name in gameState.RaceGhost. The two
 * choosing functions write them, and ghostRecordFor tries them before the best-times store.
 */
#include "race/GhostSource.h"

#include "engine/core/Engine.h"
#include "race/BestTimes.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace emberwing {

void raceWithGhostFrom(int level, const std::filesystem::path& recordFile) {
  gameState.RaceGhost.level = level;
  gameState.RaceGhost.record = recordFile.string();
}

void raceWithOwnBest() {
  gameState.RaceGhost.level = 0;
  gameState.RaceGhost.record.clear();
}

void startGhostRace(ew::Engine& engine, int level) {
  gameState.GuiManager.dragonlevel = level;
  engine.loadScene(scene::GamePlay);
}

GhostPick ghostRecordFor(int level, int dragon, const BestTimes& own) {
  // Level 0, left by raceWithOwnBest, can match no race, since the level must be at least 1.
  if (gameState.RaceGhost.level == level && level >= 1 && !gameState.RaceGhost.record.empty())
    return {gameState.RaceGhost.record, false};
  if (level < 1 || own.folder().empty()) return {};
  return {own.fileFor(layoutOfLevel(level), dragon), true};
}

}  // namespace emberwing
