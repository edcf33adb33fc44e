#pragma once
// What a posted race record claims, read from its header alone: the service never replays the
// input itself (the game's verify mode does, in its sandbox), but it refuses at once a record
// whose header is not one the game could have written, and it keeps the claim to compare with
// the re-run and to rank the run by.
//
// The header, line by line and in this order: "emberwing race 1", "build WORD", "course HEX16",
// "level 1..3000", "dragon 1..4", "fps 1..1000", "boosts N", "steering S T P", "frames N",
// "time-ms N", then "input".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace scores {

struct RunClaim {
  int level = 0;
  int dragon = 0;
  int fps = 0;
  std::int64_t frames = 0;
  std::int64_t timeMs = 0;
};

constexpr std::size_t kMaxRecordBytes = std::size_t(4) << 20;  // the game's own bound on a record
constexpr std::int64_t kMaxRunFrames = std::int64_t(60) * 60 * 60;  // an hour at 60 frames a second

// "" when the header is good (and `out` is filled), otherwise one line naming the problem.
std::string readRunClaim(std::string_view record, RunClaim& out);

}  // namespace scores
