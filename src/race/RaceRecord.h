#pragma once
// The record of one finished race: the input that flew it, frame by frame, behind a header that
// says what it was flown on (the game build, the course file, level and dragon, the frame rate and
// the boosts in store) and what it claims (the frames and game time from the end of calibration
// to the finish). Replaying the input on the same build, course, level and dragon at the same
// fixed frame rate flies the very same race, which is how a best time is checked.
//
// The file is text, bounded in size, read defensively: a header line out of place, a value out of
// range or a bad input line refuses the whole file with a message that names the line.
//   emberwing race 1
//   build 3f2a9c1
//   course 8c1d0f7a2b3e4d5c
//   level 7
//   dragon 2
//   fps 60
//   boosts 1
//   steering 100 0 0               (tilt sensitivity in per cent, turn inverted, pitch inverted)
//   frames 4211
//   time-ms 70183
//   input
//   1 accel 0 0 -1
//   30 click CalibrateButton
//   ...                            (the input script, its frames counted from the race scene's first)
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/replay/InputScript.h"

namespace emberwing {

struct RaceHeader {
  std::string build;        // the game build that flew it (gameBuildId())
  std::uint64_t course = 0; // courseFileHash() of the course file of the level's layout
  int level = 1;            // 1..3000
  int dragon = 1;           // 1..4
  int fps = 60;             // the fixed frame rate it was flown at
  int boosts = 0;           // boosts in store as the race began
  int tiltSensitivity = 100; // the player's steering options, which turn the same tilt differently
  bool invertTurn = false;
  bool invertPitch = false;
  int64_t frames = 0;       // frames from the end of calibration to the finish
  int64_t timeMs = 0;       // game time from the end of calibration to the finish, in milliseconds
  bool operator==(const RaceHeader&) const = default;
};

struct RaceRecord {
  RaceHeader header;
  ew::InputScript input;

  static constexpr std::size_t kMaxBytes = std::size_t(4) << 20;  // a race of dense input is a few hundred KiB
  static constexpr int64_t kMaxFrames = int64_t(60) * 60 * 60;   // an hour at 60 fps: no race is longer
  static constexpr int kMaxBoosts = 1'000'000;

  // Reads a record; "" on success, otherwise one line naming the problem, such as
  // "race record line 4: the level must be a whole number from 1 to 3000" (out is left as it was).
  static std::string parse(std::string_view text, RaceRecord& out);
  // Reads a record file: a regular file of at most kMaxBytes; anything else is refused by name.
  static std::string load(const std::filesystem::path& file, RaceRecord& out);
  std::string toText() const;
};

}  // namespace emberwing
