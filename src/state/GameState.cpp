#include "state/GameState.h"

namespace emberwing {

void resetGameState() {
  state::GuiManager::dragon = 1;
  state::GuiManager::dragonlevel = 0;
  state::LevelManager::next = false;
  state::GameBehaviour::playerhealth = 100;
  state::GameBehaviour::Lcom = false;
  state::GameBehaviour::Lfail = false;
  state::GameBehaviour::hit = false;
  state::FlightSystem::boost = 0;
  state::DistanceMeasuring::distance = 0.f;
  state::racebtnSpeedup::is_Touched = false;
  state::adInitialize::initializeOnce = true;
}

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
  };
}

}  // namespace emberwing
