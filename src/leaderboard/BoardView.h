#pragma once
// What the board shows, as the leaderboard client last saw it. Copied to the main thread whole.
#include <cstdint>
#include <string>
#include <vector>

namespace emberwing {

enum class BoardStatus {
  NotConfigured,  // no --scores-url: there is no board to show
  NeedsName,      // the player has no name on the board yet
  Loading,        // asked, no answer yet
  Online,
  Offline,        // the service did not answer; scores wait in the outbox
  Unreadable,     // the service answered with something that is not a board; as Offline otherwise
};

struct BoardRow {
  std::int64_t rank = 0;
  std::int64_t playerId = 0;
  std::string name;
  int score = 0;
};

// A row of a level's board: a verified run, the player's best on the level.
struct LevelRow {
  std::int64_t rank = 0;
  std::int64_t playerId = 0;
  std::string name;
  std::int64_t timeMs = 0;
  std::int64_t frames = 0;
  int dragon = 1;
  std::string runId;
};

enum class LevelBoardState {
  None,        // no level asked for
  Loading,
  Shown,
  Unreadable,  // the service's answer was not a level board
};

// One level's board: its best times and the player's standing on it.
struct LevelBoard {
  int level = 0;  // the level asked for; 0: none
  LevelBoardState state = LevelBoardState::None;
  std::vector<LevelRow> top;       // fastest first
  bool placed = false;             // the player has a verified run on the level
  LevelRow standing;               // when placed
};

struct BoardView {
  BoardStatus status = BoardStatus::NotConfigured;
  std::vector<BoardRow> top;     // best first
  std::vector<BoardRow> around;  // the player's neighbours above, the player, those below
  std::int64_t playerId = 0;     // 0 until registered
  std::string playerName;
  int pendingPosts = 0;          // scores waiting for delivery
  int pendingRuns = 0;           // best runs waiting for delivery
  LevelBoard level;
  std::string nameError;         // why the last name chosen was refused; empty otherwise
  bool needsName = false;        // no name on the board and none on its way: ask for one
  bool joining = false;          // a name is chosen and not yet accepted by the service
};

}  // namespace emberwing
