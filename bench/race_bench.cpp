// A whole autopilot race, headless (no window, no audio device): how many times faster than real
// time the game runs at 60 frames per second, and the peak memory of the process.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/AppSystems.h"
#include "app/autopilot/Autopilot.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "flight/GameBehaviour.h"
#include "scenes/SceneList.h"
#include "state/GameState.h"

int main() {
  using namespace emberwing;
  resetGameState();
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

  const auto t0 = std::chrono::steady_clock::now();
  engine.openScene(engine.buildIndexOf(scene::GamePlay));
  const auto t1 = std::chrono::steady_clock::now();
  const int limit = 60 * 300;
  int frames = 0;
  while (!GameBehaviour::Lcom && frames < limit) {
    engine.runFrame();
    ++frames;
  }
  const auto t2 = std::chrono::steady_clock::now();

  const double build = std::chrono::duration<double>(t1 - t0).count();
  const double run = std::chrono::duration<double>(t2 - t1).count();
  const double played = frames / 60.0;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("race %s after %d frames (%.1f s at 60 fps, %.1f s of game time), health %d, boosts %d\n",
              GameBehaviour::Lcom ? "finished" : "NOT finished", frames, played, engine.time().time, GameBehaviour::playerhealth,
              engine.system<Autopilot>()->boostsFired());
  std::printf("scene build %.1f ms; race %.3f s wall: %.0fx real time (%.1f us per frame)\n", build * 1e3, run, played / run,
              run / frames * 1e6);
  std::printf("peak memory %.1f MB\n", usage.ru_maxrss / 1024.0);
  return GameBehaviour::Lcom ? 0 : 1;
}
