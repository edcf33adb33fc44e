#pragma once
// The class-wide values that carry the game from screen to screen: one record, `gameState`, that
// lives for the whole run and survives scene loads. Each value has one spelling, its owner and
// name, as in `gameState.GameBehaviour.Lfail`, so one search finds every reader and writer.
// They are plain variables: main thread only, no accessor between reader and writer.
#include <nlohmann/json_fwd.hpp>

#include <string>

namespace emberwing {

// Grouped by the component whose behaviour the value belongs to; the initial values are written
// once, here.
struct GameStateRecord {
  struct {
    int dragon = 1;       // dragon on show / in play, 1..4; 0 after "home"/"next"
    int dragonlevel = 0;  // level to play, from 1
  } GuiManager;
  struct {
    bool next = false;  // "next" left the level: the menu opens on its level panel
  } LevelManager;
  struct {
    int playerhealth = 100;
    bool Lcom = false;   // finish reached, not yet handled
    bool Lfail = false;  // level failed, not yet handled
    bool hit = false;    // obstacle struck, flight model not yet reacted
  } GameBehaviour;
  struct {
    int boost = 0;  // copy of "boost" taken when the dragon starts
  } FlightSystem;
  struct {
    float distance = 0.f;  // last measured distance to the finish
  } DistanceMeasuring;
  struct {
    bool is_Touched = false;  // the speed-up control is held
  } racebtnSpeedup;
  struct {
    bool initializeOnce = true;  // the ad bootstrap has not run yet
  } adInitialize;
  struct {
    bool backToGrid = false;  // the vehicle picker left for the menu: it opens on its level panel once
  } CarSelectionManager;
  struct {
    int level = 0;       // races of this level fly the ghost of `record` (0: the player's own best)
    std::string record;  // a race record file, of any dragon (race/GhostSource.h)
  } RaceGhost;
};

// The run's record. Main thread only, no accessor between reader and writer.
inline GameStateRecord gameState;

// Puts every class-wide value back to its initial value (tests; a fresh run): one assignment.
void resetGameState();

// Every class-wide value keyed "Owner.name", e.g. "GameBehaviour.playerhealth".
nlohmann::json dumpGameState();

}  // namespace emberwing
