#pragma once
// Where the ghost of a race comes from. A race shows one ghost: a translucent dragon flying a
// recorded run of the same course beside the player, replayed apart from the race (it touches
// nothing and nothing touches it).
//
// By default a race of level n shows the player's own best run of that level's layout and of the
// dragon in play (BestTimes). Another screen can have the races of one level show the run of any
// race record file instead (a world record fetched from the online board, a friend's run); the
// ghost then wears the dragon that the record names, whichever dragon the player flies:
//
//   raceWithGhostFrom(7, "/home/p/.local/share/emberwing/runs/world-7.run");
//   startGhostRace(engine, 7);  // or let the level grid start level 7 as usual
//   ...
//   raceWithOwnBest();          // later races show the player's own best again
//
// The choice lives in the game-wide record (gameState.RaceGhost) so that it outlasts the scene
// loads between the screen that makes it and the race. It holds for every race of that level
// (restarts too) until another choice is made; races of other levels show the player's best. A
// record that does not fit the race (another layout, build or version of the course, unreadable)
// shows no ghost and fails nothing. Main thread only.
#include <filesystem>

namespace ew {
class Engine;
}

namespace emberwing {

class BestTimes;

// Races of `level` (1..3000) show the ghost of the race record in `recordFile`.
void raceWithGhostFrom(int level, const std::filesystem::path& recordFile);
// Races of every level show the player's own best again.
void raceWithOwnBest();
// Starts level `level` now (the gameplay scene, as the level grid does after its pick), flying the
// dragon chosen in the menus.
void startGhostRace(ew::Engine& engine, int level);

// The record the race of `level` flown with `dragon` takes its ghost from: the chosen file when
// the choice is for this level, else the player's best of the layout and dragon in `own` (none
// when `own` keeps no records). The file need not exist (then there is no ghost).
struct GhostPick {
  std::filesystem::path record;
  bool ownBest = true;  // the player's own best run, not a chosen file
};
GhostPick ghostRecordFor(int level, int dragon, const BestTimes& own);

}  // namespace emberwing
