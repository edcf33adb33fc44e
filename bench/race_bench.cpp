// Whole autopilot races, headless (no window, no audio device), one per course layout: the game
// time each takes, how many times faster than real time the game runs at 60 frames per second,
// and the peak memory of the process. `race_bench N` flies level N only.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/AppSystems.h"
#include "app/autopilot/Autopilot.h"
#include "course/CourseLayout.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "flight/GameBehaviour.h"
#include "level/LevelManager.h"
#include "scenes/SceneList.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "state/GameState.h"

namespace {

using namespace emberwing;

struct Race {
  bool finished = false;
  int frames = 0;
  double gameSeconds = 0, buildSeconds = 0, wallSeconds = 0;
  int health = 0, boosts = 0;
  std::string name;
};

Race fly(ew::Engine& engine, ew::PrefStore& prefs, int level) {
  resetGameState();
  state::GuiManager::dragonlevel = level;
  prefs.setInt(prefkey::totalscore, 0);
  Race r;
  const auto t0 = std::chrono::steady_clock::now();
  engine.openScene(engine.buildIndexOf(scene::GamePlay));
  const auto t1 = std::chrono::steady_clock::now();
  const double startTime = engine.time().time;
  const int boostsBefore = engine.system<Autopilot>()->boostsFired();
  const int limit = 60 * 300;
  while (prefs.getInt(prefkey::totalscore) == 0 && r.frames < limit) {
    engine.runFrame();
    ++r.frames;
  }
  const auto t2 = std::chrono::steady_clock::now();
  r.finished = prefs.getInt(prefkey::totalscore) > 0;
  r.gameSeconds = engine.time().time - startTime;
  r.buildSeconds = std::chrono::duration<double>(t1 - t0).count();
  r.wallSeconds = std::chrono::duration<double>(t2 - t1).count();
  r.health = GameBehaviour::playerhealth;
  r.boosts = engine.system<Autopilot>()->boostsFired() - boostsBefore;
  if (const CourseInfo* info = engine.findFirst<CourseInfo>()) r.name = info->layout.name;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  ew::PrefStore prefs;
  ew::Engine engine(std::make_unique<ew::FixedClock>(1.0 / 60.0));
  engine.setPrefs(&prefs);
  Options options;
  options.headless = true;
  options.autopilot = true;
  std::string error;
  int exitCode = 0;
  if (!installSystems(engine, options, nullptr, error, exitCode)) {
    std::fprintf(stderr, "race_bench: %s\n", error.c_str());
    return exitCode;
  }
  registerScenes(engine);

  const int only = argc > 1 ? std::atoi(argv[1]) : 0;
  const int first = only > 0 ? only : 1, last = only > 0 ? only : LevelManager::kLayouts;
  Race slowest;
  int failures = 0;
  for (int level = first; level <= last; ++level) {
    const Race r = fly(engine, prefs, level);
    failures += !r.finished;
    std::printf("level %2d %-16s %s after %5d frames: %5.1f s of game time, %4.1f s at 60 fps; health %d, boosts %d; build %.0f ms, "
                "%.0fx real time\n",
                level, r.name.c_str(), r.finished ? "finished" : "NOT finished", r.frames, r.gameSeconds, r.frames / 60.0, r.health,
                r.boosts, r.buildSeconds * 1e3, (r.frames / 60.0) / r.wallSeconds);
    if (r.wallSeconds > slowest.wallSeconds) slowest = r;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("slowest race: %s, %.3f s wall for %.1f s at 60 fps: %.0fx real time (%.1f us per frame)\n", slowest.name.c_str(),
              slowest.wallSeconds, slowest.frames / 60.0, (slowest.frames / 60.0) / slowest.wallSeconds, slowest.wallSeconds / slowest.frames * 1e6);
  std::printf("peak memory %.1f MB\n", usage.ru_maxrss / 1024.0);
  return failures == 0 ? 0 : 1;
}
