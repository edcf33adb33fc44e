// The game drawn offscreen as fast as it will go (screenshots, end-to-end runs and demos are all
// offscreen) must not pile up drawing work: its memory after a long run is close to that after a
// short one, in each scene. A memory bound on bounded runs, not a timing.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "scenes/SceneList.h"
#include "state/Names.h"

namespace {

struct GameRun {
  int code = -1;
  double peakMiB = 0.0;
};

// Runs the game offscreen in a small window at up to 1000 frames per second for `frames` frames
// and returns its exit code and peak resident memory (its own, read when it is reaped).
GameRun runOffscreen(const std::vector<std::string>& sceneArgs, int frames, const std::string& prefs) {
  std::vector<std::string> args = {EMBERWING_BINARY, "--size", "480x270", "--fps", "1000", "--frames", std::to_string(frames), "--prefs", prefs};
  args.insert(args.end(), sceneArgs.begin(), sceneArgs.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  GameRun r;
  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peakMiB = double(usage.ru_maxrss) / 1024.0;
  return r;
}

// Frames queued in the driver cost about a third of a megabyte each at this size (over a megabyte
// at full size); a game that keeps up grows by its caches only.
constexpr int kShortRun = 200, kLongRun = 1200;
constexpr double kGrowthCeilingMiB = 64.0;

}  // namespace

struct SceneRun {
  const char* name;
  std::vector<std::string> args;
};

const std::vector<SceneRun>& sceneRuns() {
  static const std::vector<SceneRun> runs = {
      {"Startup", {"--ads", "autoclose=1"}},  // the title card, then the loading screen, then the menu
      {"MainMenu", {"--scene", "MainMenu"}},
      {"Levels", {"--scene", "Levels"}},
      {"CarSelection", {"--scene", "CarSelection"}},
      {"GamePlay", {"--level", "1", "--autopilot"}},
      {"Arena", {"--scene", "Arena", "--autopilot"}},
      {"Options", {"--scene", "Options"}},
      {"Leaderboard", {"--scene", "Leaderboard"}}};
  return runs;
}

class OffscreenMemory : public ::testing::TestWithParam<SceneRun> {};

// Every screen a player can reach, each run as a player would stay on it; the start-up run passes
// the title card and the loading screen on its way to the menu.
TEST_P(OffscreenMemory, StaysFlatOverAThousandFrames) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under AddressSanitizer freed memory is held back on purpose: the figures would be the sanitizer's";
#endif
  const SceneRun& scene = GetParam();
  const auto dir = std::filesystem::temp_directory_path() / ("emberwing-offscreen-memory-" + std::string(scene.name) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const GameRun shortRun = runOffscreen(scene.args, kShortRun, (dir / "short.json").string());
  if (shortRun.code == 1) GTEST_SKIP() << "no offscreen GL context on this machine";
  ASSERT_EQ(shortRun.code, 0);
  const GameRun longRun = runOffscreen(scene.args, kLongRun, (dir / "long.json").string());
  ASSERT_EQ(longRun.code, 0);
  EXPECT_LT(longRun.peakMiB - shortRun.peakMiB, kGrowthCeilingMiB)
      << shortRun.peakMiB << " MiB after " << kShortRun << " frames, " << longRun.peakMiB << " MiB after " << kLongRun;
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    EveryScene, OffscreenMemory,
    ::testing::ValuesIn(sceneRuns()),
    [](const ::testing::TestParamInfo<SceneRun>& p) { return std::string(p.param.name); });

// A scene added to the build gets a run above: each scene of the table is run, or passed through
// on the way from the title card (the loading screen).
TEST(OffscreenMemoryRuns, CoverEverySceneOfTheBuild) {
  std::set<std::string> run;
  for (const SceneRun& r : sceneRuns()) run.insert(r.name);
  for (const emberwing::SceneEntry& e : emberwing::sceneTable())
    EXPECT_TRUE(run.count(e.name) || std::string(e.name) == emberwing::scene::Loading) << e.name << " has no offscreen memory run";
}
