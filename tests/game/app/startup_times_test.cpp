// The start-up figures: launch to the first frame, and the longest later frame of the first five
// seconds, each frame counted from the end of the one before.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <vector>

#include "app/StartupTimes.h"

namespace emberwing {
namespace {

using Clock = StartupTimes::Clock;
using std::chrono::milliseconds;

struct StartCase {
  const char* name;
  std::vector<int> endsMs;  // when each frame ended, from launch
  double first, longest;
  long long longestFrame, watched;
};

class StartupFigures : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartupFigures, ComeFromTheFramesEnds) {
  const StartCase& c = GetParam();
  const Clock::time_point launch{};
  StartupTimes times(launch);
  long long frame = 0;
  for (int end : c.endsMs) times.frameDone(++frame, launch + milliseconds(end));
  EXPECT_DOUBLE_EQ(times.firstFrameMs(), c.first);
  EXPECT_DOUBLE_EQ(times.longestFrameMs(), c.longest);
  EXPECT_EQ(times.longestFrame(), c.longestFrame);
  EXPECT_EQ(times.framesWatched(), c.watched);
  const nlohmann::json d = times.dump();
  EXPECT_DOUBLE_EQ(d["firstFrameMs"].get<double>(), c.first);
  EXPECT_DOUBLE_EQ(d["longestFrameMs"].get<double>(), c.longest);
  EXPECT_EQ(d["longestFrame"].get<long long>(), c.longestFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StartupFigures,
    ::testing::Values(
        // A slow first frame is the first frame's figure, not the longest frame's.
        StartCase{"SlowFirstFrame", {400, 416, 440, 456}, 400.0, 24.0, 3, 4},
        // A hitch in the middle is counted whole, from the end of the frame before.
        StartCase{"Hitch", {200, 217, 300, 317}, 200.0, 83.0, 3, 4},
        // Frames ending after five seconds do not count, however long.
        StartCase{"LateHitchIgnored", {150, 4990, 5000, 6000}, 150.0, 4840.0, 2, 3},
        StartCase{"OnlyTheFirstFrame", {120}, 120.0, 0.0, 0, 1},
        // A first frame later than the watched seconds still says how long it took.
        StartCase{"FirstFrameAfterTheWatch", {5200, 5216}, 5200.0, 0.0, 0, 0}),
    [](const ::testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace emberwing
