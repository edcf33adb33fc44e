#pragma once
// How the game's start looks to the player, in real time: launch to the first frame, and the
// longest frame of the first five seconds (the title card, the loading screen, the menu coming
// up). A frame lasts from the end of the frame before to its own end, so the pacing sleep of a
// window counts and a hitch shows whole. --dump-state prints it as "startup".
#include <chrono>

#include <nlohmann/json_fwd.hpp>

namespace emberwing {

class StartupTimes {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr double kWatchedSeconds = 5.0;

  explicit StartupTimes(Clock::time_point launched) : launched_(launched), lastEnd_(launched) {}
  // Frame `frame` (1 for the first) ended at `end`.
  void frameDone(long long frame, Clock::time_point end);

  double firstFrameMs() const { return firstMs_; }
  // The longest frame after the first that ended within the watched seconds (0 when none did).
  double longestFrameMs() const { return longestMs_; }
  long long longestFrame() const { return longestFrame_; }
  long long framesWatched() const { return watched_; }
  nlohmann::json dump() const;

 private:
  Clock::time_point launched_, lastEnd_;
  double firstMs_ = 0.0, longestMs_ = 0.0;
  long long longestFrame_ = 0, watched_ = 0;
};

}  // namespace emberwing
