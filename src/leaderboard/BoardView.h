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

struct BoardView {
  BoardStatus status = BoardStatus::NotConfigured;
  std::vector<BoardRow> top;     // best first
  std::vector<BoardRow> around;  // the player's neighbours above, the player, those below
  std::int64_t playerId = 0;     // 0 until registered
  std::string playerName;
  int pendingPosts = 0;          // scores waiting for delivery
  std::string nameError;         // why the last name chosen was refused; empty otherwise
  bool needsName = false;        // no name on the board and none on its way: ask for one
  bool joining = false;          // a name is chosen and not yet accepted by the service
};

}  // namespace emberwing
