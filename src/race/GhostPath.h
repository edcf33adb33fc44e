#pragma once
// The way a recorded race flew, for its ghost: the dragon's pose and its distance to the finish at
// every frame from the end of calibration to the finish, each with the game time since the
// calibration (slow motion and boosts as the race lived them). The game's verify mode writes it
// while it replays the record (`emberwing --verify RUN --ghost-path FILE`), and the race keeps it
// beside the record so that the replay runs once per record, not once per race.
//
// The file is text, bounded, read defensively: a header that says which record it follows (its
// build, course file, the hash of the record's text, level and dragon), then one line a frame.
//   emberwing ghost 1
//   build 3f2a9c1
//   course 8c1d0f7a2b3e4d5c
//   record 1f0e2d3c4b5a6978
//   level 7
//   dragon 2
//   samples 4212
//   0.000000 12.500 40.000 -300.000 1.000000 0.000000 0.000000 0.000000 14230.50
//   ...        (seconds, position x y z, rotation w x y z, distance to the finish)
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "race/RaceRecord.h"

namespace emberwing {

struct GhostSample {
  float seconds = 0.f;  // game time since the end of calibration
  ew::Vec3 position{0.f};
  ew::Quat rotation{1.f, 0.f, 0.f, 0.f};
  float left = 0.f;  // distance to the finish
};

struct GhostPathHeader {
  std::string build;
  std::uint64_t course = 0;
  std::uint64_t record = 0;  // recordHash() of the record it was flown from
  int level = 1;
  int dragon = 1;
  bool operator==(const GhostPathHeader&) const = default;
};

struct GhostPose {
  ew::Vec3 position{0.f};
  ew::Quat rotation{1.f, 0.f, 0.f, 0.f};
};

class GhostPath {
 public:
  static constexpr std::size_t kMaxSamples = std::size_t(RaceRecord::kMaxFrames) + 1;
  static constexpr std::size_t kMaxBytes = std::size_t(32) << 20;  // an hour's race is under 20 MiB

  GhostPathHeader header;

  // The header a path flown from `record` carries.
  static GhostPathHeader headerFor(const RaceRecord& record);

  // Adds the next frame; its time must not go back. Then call seal().
  void add(const GhostSample& s) { samples_.push_back(s); }
  // Works out what the look-ups need once all samples are in.
  void seal();
  const std::vector<GhostSample>& samples() const { return samples_; }
  bool empty() const { return samples_.empty(); }
  // The game time of the last sample: the ghost's finish.
  float duration() const { return samples_.empty() ? 0.f : samples_.back().seconds; }

  // The pose at `seconds`, between the two frames around it; nothing before 0 or after the finish.
  // `cursor` remembers where the last look-up ended (start it at 0): time only goes forward in a
  // race, so a look-up usually moves it by a frame.
  std::optional<GhostPose> poseAt(float seconds, std::size_t& cursor) const;
  // When the ghost first came as near the finish as `left`: the game time, between frames; nothing
  // when it never did (it always does by its finish).
  std::optional<float> secondsAtLeft(float left) const;

  // "" on success, otherwise one line naming the problem (out is left as it was).
  static std::string parse(std::string_view text, GhostPath& out);
  static std::string load(const std::filesystem::path& file, GhostPath& out);
  std::string toText() const;

 private:
  std::vector<GhostSample> samples_;
  std::vector<float> nearest_;  // per frame: the least distance to the finish so far
};

// FNV-1a over the record's text: a path belongs to one record.
std::uint64_t recordHash(const RaceRecord& record);

}  // namespace emberwing
