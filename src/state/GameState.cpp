#include "state/GameState.h"

namespace emberwing {

void resetGameState() { gameState = GameStateRecord{}; }

nlohmann::json dumpGameState() {
  return {
      {"GuiManager.dragon", state::GuiManager::dragon},
      {"GuiManager.dragonlevel", state::GuiManager::dragonlevel},
      {"LevelManager.next", state::LevelManager::next},
      {"GameBehaviour.playerhealth", state::GameBehaviour::playerhealth},
      {"GameBehaviour.Lcom", state::GameBehaviour::Lcom},
      {"GameBehaviour.Lfail", state::GameBehaviour::Lfail},
      {"GameBehaviour.hit", state::GameBehaviour::hit},
      {"FlightSystem.boost", state::FlightSystem::boost},
      {"DistanceMeasuring.distance", state::DistanceMeasuring::distance},
      {"racebtnSpeedup.is_Touched", state::racebtnSpeedup::is_Touched},
      {"adInitialize.initializeOnce", state::adInitialize::initializeOnce},
      {"CarSelectionManager.backToGrid", state::CarSelectionManager::backToGrid},
  };
}

}  // namespace emberwing
