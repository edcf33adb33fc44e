#pragma once
// Reading the score service's replies. Whatever the service (or anything between it and the game)
// sends, these only ever give a value whose every field has the expected type and a sensible range,
// or nothing: they never throw, and a reply that is not exactly what was asked for is not half read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "leaderboard/BoardView.h"

namespace emberwing {

// Far above any list the game asks for (the top 10, two neighbours each side).
inline constexpr std::size_t kMaxReplyRows = 100;
// A player name as the service keeps it: 20 characters of up to 4 bytes each.
inline constexpr std::size_t kMaxReplyNameBytes = 80;
inline constexpr std::size_t kMaxReplyTokenBytes = 256;
// The service's reason for refusing a name, as far as the name prompt shows it.
inline constexpr std::size_t kMaxReplyErrorBytes = 160;
// A race's time, in a reply or in the outbox: an hour at most, since no race is longer.
inline constexpr std::int64_t kMaxRunMs = std::int64_t(60) * 60 * 60 * 1000;

struct Registration {
  std::int64_t id = 0;
  std::string token;
  std::string name;
};

// The reply to a registration: {"id": >0, "token": "...", "name": "..."}.
std::optional<Registration> readRegistration(std::string_view body);
// The reply to a rename: the name the service now keeps ({"name": "..."}).
std::optional<std::string> readRename(std::string_view body);
// The top of the board: {"entries": [row, ...]}, each row {"rank", "id", "name", "score"}.
std::optional<std::vector<BoardRow>> readTop(std::string_view body);
// A player's place: the player's row with "above" and "below" lists, as one list in board order.
std::optional<std::vector<BoardRow>> readStanding(std::string_view body);
// A level's board: {"level": `level`, "entries": [row, ...]}, each row {"rank", "id", "name",
// "time_ms", "frames", "dragon", "run_id"}, fastest first.
std::optional<std::vector<LevelRow>> readLevelTop(std::string_view body, int level);
// The player's standing on a level: one such row.
std::optional<LevelRow> readLevelStanding(std::string_view body);
// The reply to a posted run: {"run_id", "state"}; the run's id.
std::optional<std::string> readRunAccepted(std::string_view body);
// A run id as the service gives it: a positive integer, or a short word of visible ASCII.
inline constexpr std::size_t kMaxRunIdBytes = 64;

// The service's "error" text when it is a short printable one, otherwise `fallback`.
std::string readErrorText(std::string_view body, const std::string& fallback);

}  // namespace emberwing
