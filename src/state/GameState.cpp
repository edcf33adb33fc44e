/*
 * Resets the shared record by assigning a freshly built one, and exports it as flat JSON. The dump
 * is listed by hand: a field added to the record is reset without further work, but appears in the
 * dump only once it gets its own line there.
 */
#include "state/GameState.h"

#include <nlohmann/json.hpp>

namespace emberwing {

void resetGameState() { gameState = GameStateRecord{}; }

nlohmann::json dumpGameState() {
  // Each entry is a pair starting with a string, which makes nlohmann build an object; one entry
  // of another shape would make it an array.
  return {
      {"GuiManager.dragon", gameState.GuiManager.dragon},
      {"GuiManager.dragonlevel", gameState.GuiManager.dragonlevel},
      {"LevelManager.next", gameState.LevelManager.next},
      {"GameBehaviour.playerhealth", gameState.GameBehaviour.playerhealth},
      {"GameBehaviour.Lcom", gameState.GameBehaviour.Lcom},
      {"GameBehaviour.Lfail", gameState.GameBehaviour.Lfail},
      {"GameBehaviour.hit", gameState.GameBehaviour.hit},
      {"FlightSystem.boost", gameState.FlightSystem.boost},
      {"DistanceMeasuring.distance", gameState.DistanceMeasuring.distance},
      {"racebtnSpeedup.is_Touched", gameState.racebtnSpeedup.is_Touched},
      {"adInitialize.initializeOnce", gameState.adInitialize.initializeOnce},
      {"CarSelectionManager.backToGrid", gameState.CarSelectionManager.backToGrid},
      {"RaceGhost.level", gameState.RaceGhost.level},
      {"RaceGhost.record", gameState.RaceGhost.record},
  };
}

}  // namespace emberwing
