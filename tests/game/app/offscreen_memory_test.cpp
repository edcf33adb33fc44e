// The game drawn offscreen as fast as it will go (screenshots, end-to-end runs and demos are all
// offscreen) must not pile up drawing work: its memory after a long run is close to that after a
// short one, in each scene. A memory bound on bounded runs, not a timing.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

TEST(OffscreenMemory, StaysFlatOverAThousandFramesInEachScene) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under AddressSanitizer freed memory is held back on purpose: the figures would be the sanitizer's";
#endif
  const auto dir = std::filesystem::temp_directory_path() / ("emberwing-offscreen-memory-" + std::to_string(::getpid()));
  const std::vector<std::vector<std::string>> scenes = {{"--scene", "MainMenu"}, {"--scene", "Levels"}, {"--level", "1", "--autopilot"}};
  for (const auto& scene : scenes) {
    std::filesystem::remove_all(dir);
    const GameRun shortRun = runOffscreen(scene, kShortRun, (dir / "short.json").string());
    if (shortRun.code == 1) GTEST_SKIP() << "no offscreen GL context on this machine";
    ASSERT_EQ(shortRun.code, 0) << scene.back();
    const GameRun longRun = runOffscreen(scene, kLongRun, (dir / "long.json").string());
    ASSERT_EQ(longRun.code, 0) << scene.back();
    EXPECT_LT(longRun.peakMiB - shortRun.peakMiB, kGrowthCeilingMiB)
        << scene.back() << ": " << shortRun.peakMiB << " MiB after " << kShortRun << " frames, " << longRun.peakMiB << " MiB after " << kLongRun;
  }
  std::filesystem::remove_all(dir);
}
