// Whole autopilot races, headless (no window, no audio device), one per course layout: the game
// time each takes, how many times faster than real time the game runs at 60 frames per second
// over the whole race and over its busiest second (three opponents on their paths, turrets
// shooting, fireballs in the air), its slowest frame once racing, and the peak memory of the
// process. `race_bench N` flies level N only. Last, what the race's ghost adds to a frame: its pose
// looked up on a race-long path, the camera check and the gap read-out's look-up, against the
// mean headless race frame.
#include <sys/resource.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "HeadlessGame.h"
#include "app/autopilot/Autopilot.h"
#include "course/CourseLayout.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "hud/GhostGap.h"
#include "presentation/RaceGhost.h"
#include "race/GhostPath.h"
#include "flight/GameBehaviour.h"
#include "level/LevelManager.h"
#include "race/EnemyBullets.h"
#include "race/fireforward.h"
#include "race/fireforwardplayer.h"
#include "course/CourseInfo.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace {

using namespace emberwing;

struct Race {
  bool finished = false;
  int frames = 0;
  double gameSeconds = 0, buildSeconds = 0, wallSeconds = 0;
  int health = 0, boosts = 0, fireballs = 0;
  double busiestSecond = 0;  // CPU seconds of the slowest 60 consecutive frames once racing
  int busiestProjectiles = 0;  // most projectiles alive in that second
  double slowestFrame = 0;     // CPU seconds, once the race runs
  std::string name;
};

// CPU time of this thread: on a shared machine a frame's wall time also counts the moments the
// process waited for a core, which say nothing about the frame.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The calibration frame wakes the whole scene at once; the race proper runs after it.
constexpr int kSettled = 120;
constexpr int kWindow = 60;

void measureFrames(Race& r, const std::vector<double>& seconds, const std::vector<int>& projectiles) {
  double sum = 0;
  int end = -1;
  for (size_t i = kSettled; i < seconds.size(); ++i) {
    sum += seconds[i];
    if (i >= size_t(kSettled + kWindow)) sum -= seconds[i - kWindow];
    if (i + 1 >= size_t(kSettled + kWindow) && sum > r.busiestSecond) r.busiestSecond = sum, end = int(i);
    r.slowestFrame = std::max(r.slowestFrame, seconds[i]);
  }
  for (int i = std::max(0, end - kWindow + 1); i <= end; ++i) r.busiestProjectiles = std::max(r.busiestProjectiles, projectiles[size_t(i)]);
}

Race fly(ew::Engine& engine, ew::PrefStore& prefs, int level) {
  resetGameState();
  gameState.GuiManager.dragonlevel = level;
  prefs.setInt(prefkey::totalscore, 0);
  Race r;
  const auto t0 = std::chrono::steady_clock::now();
  engine.openScene(engine.buildIndexOf(scene::GamePlay));
  const auto t1 = std::chrono::steady_clock::now();
  const double startTime = engine.time().time;
  const int boostsBefore = engine.system<Autopilot>()->boostsFired();
  const int fireballsBefore = engine.system<Autopilot>()->fireballsFired();
  const int limit = 60 * 300;
  std::vector<double> frameSeconds;
  std::vector<int> projectiles;  // alive after each frame
  frameSeconds.reserve(limit);
  projectiles.reserve(limit);
  while (prefs.getInt(prefkey::totalscore) == 0 && r.frames < limit) {
    const double f0 = threadSeconds();
    engine.runFrame();
    frameSeconds.push_back(threadSeconds() - f0);
    projectiles.push_back(int(engine.findAll<fireforward>().size() + engine.findAll<fireforwardplayer>().size() +
                              engine.findAll<EnemyBullets>().size()));
    ++r.frames;
  }
  const auto t2 = std::chrono::steady_clock::now();
  measureFrames(r, frameSeconds, projectiles);
  r.fireballs = engine.system<Autopilot>()->fireballsFired() - fireballsBefore;
  r.finished = prefs.getInt(prefkey::totalscore) > 0;
  r.gameSeconds = engine.time().time - startTime;
  r.buildSeconds = std::chrono::duration<double>(t1 - t0).count();
  r.wallSeconds = std::chrono::duration<double>(t2 - t1).count();
  r.health = gameState.GameBehaviour.playerhealth;
  r.boosts = engine.system<Autopilot>()->boostsFired() - boostsBefore;
  if (const CourseInfo* info = engine.findFirst<CourseInfo>()) r.name = info->layout.name;
  return r;
}

// The ghost's own work over `frames` frames of a race along a winding path: the per-frame cost in
// CPU seconds.
double ghostFrameSeconds(ew::Engine& engine, int frames) {
  engine.openEmptyScene("GhostBench");
  engine.create("Eye").add<ew::Camera>();
  auto path = std::make_shared<GhostPath>();
  for (int i = 0; i <= frames; ++i) {
    const float t = float(i) / 60.f;
    path->add({t, ew::Vec3(300.f * std::sin(t), 200.f, 900.f * t), ew::euler(0.f, 20.f * std::cos(t), 5.f), 60000.f - 900.f * t});
  }
  path->seal();
  auto& ghost = engine.create("RaceGhost").add<RaceGhost>();
  double seconds = 0.0;
  ghost.raceSeconds = [&seconds] { return seconds; };
  ghost.fly(path, 2);
  size_t shown = 0, text = 0;
  const double t0 = threadSeconds();
  for (int i = 0; i < frames; ++i) {
    seconds = i / 60.0;
    ghost.lateUpdate();
    const float left = 60000.f - 890.f * float(seconds);  // the player a little behind
    if (const auto gap = GhostGap::gapSeconds(*path, left, seconds)) text += GhostGap::format(*gap).size();
    shown += ghost.shown();
  }
  const double spent = threadSeconds() - t0;
  if (shown == 0 || text == 0) std::printf("ghost bench: the ghost never flew\n");
  engine.openEmptyScene();
  return spent / frames;
}

}  // namespace

int main(int argc, char** argv) {
  ew::PrefStore prefs;
  ew::Engine engine(std::make_unique<ew::FixedClock>(1.0 / 60.0));
  engine.setPrefs(&prefs);
  int exitCode = 0;
  if (!bench::startHeadlessGame(engine, /*autopilot=*/true, "race_bench", exitCode)) return exitCode;

  const int only = argc > 1 ? std::atoi(argv[1]) : 0;
  const int first = only > 0 ? only : 1, last = only > 0 ? only : LevelManager::kLayouts;
  Race slowest, busiest, jerkiest;
  int failures = 0;
  double allWall = 0.0;
  long allFrames = 0;
  for (int level = first; level <= last; ++level) {
    const Race r = fly(engine, prefs, level);
    failures += !r.finished;
    std::printf("level %2d %-16s %s after %5d frames: %5.1f s of game time, %4.1f s at 60 fps; health %d, boosts %d, fireballs %d; "
                "build %.0f ms, %.0fx real time, busiest second %.0fx\n",
                level, r.name.c_str(), r.finished ? "finished" : "NOT finished", r.frames, r.gameSeconds, r.frames / 60.0, r.health,
                r.boosts, r.fireballs, r.buildSeconds * 1e3, (r.frames / 60.0) / r.wallSeconds, 1.0 / std::max(r.busiestSecond, 1e-9));
    allWall += r.wallSeconds;
    allFrames += r.frames;
    if (r.wallSeconds > slowest.wallSeconds) slowest = r;
    if (r.busiestSecond > busiest.busiestSecond) busiest = r;
    if (r.slowestFrame > jerkiest.slowestFrame) jerkiest = r;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("slowest race: %s, %.3f s wall for %.1f s at 60 fps: %.0fx real time (%.1f us per frame)\n", slowest.name.c_str(),
              slowest.wallSeconds, slowest.frames / 60.0, (slowest.frames / 60.0) / slowest.wallSeconds, slowest.wallSeconds / slowest.frames * 1e6);
  std::printf("busiest second: %s, %.3f ms of CPU with up to %d projectiles alive: %.0fx real time\n", busiest.name.c_str(),
              busiest.busiestSecond * 1e3, busiest.busiestProjectiles, 1.0 / std::max(busiest.busiestSecond, 1e-9));
  std::printf("slowest frame once racing: %s, %.0f us: %.0fx real time\n", jerkiest.name.c_str(), jerkiest.slowestFrame * 1e6,
              (1.0 / 60.0) / std::max(jerkiest.slowestFrame, 1e-9));
  std::printf("peak memory %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
  const double raceFrame = allWall / double(std::max(allFrames, 1L));
  const double ghostFrame = ghostFrameSeconds(engine, 60 * 70);
  std::printf("ghost: %.2f us per frame (pose, camera check, gap), %.2f %% of a headless race frame (%.1f us)\n", ghostFrame * 1e6,
              100.0 * ghostFrame / raceFrame, raceFrame * 1e6);
  return failures == 0 ? 0 : 1;
}
