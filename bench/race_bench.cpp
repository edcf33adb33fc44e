// A whole autopilot race, headless (no window, no audio device): how many times faster than real
// time the game runs at 60 frames per second, over the whole race and over its busiest second
// (three opponents on their paths, turrets shooting, fireballs in the air), and the peak memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/AppSystems.h"
#include "app/autopilot/Autopilot.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "flight/GameBehaviour.h"
#include "race/EnemyBullets.h"
#include "race/fireforward.h"
#include "race/fireforwardplayer.h"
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
  std::vector<double> frameSeconds;
  std::vector<int> projectiles;  // alive after each frame
  frameSeconds.reserve(limit);
  projectiles.reserve(limit);
  while (!GameBehaviour::Lcom && frames < limit) {
    const auto f0 = std::chrono::steady_clock::now();
    engine.runFrame();
    frameSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count());
    projectiles.push_back(int(engine.findAll<fireforward>().size() + engine.findAll<fireforwardplayer>().size() +
                              engine.findAll<EnemyBullets>().size()));
    ++frames;
  }
  const auto t2 = std::chrono::steady_clock::now();

  // The busiest second: the 60 consecutive frames that took longest.
  const int window = 60;
  double busiest = 0.0, sum = 0.0;
  int busiestEnd = 0;
  for (int i = 0; i < frames; ++i) {
    sum += frameSeconds[size_t(i)];
    if (i >= window) sum -= frameSeconds[size_t(i - window)];
    if (i >= window - 1 && sum > busiest) busiest = sum, busiestEnd = i;
  }
  int peakProjectiles = 0;
  for (int i = std::max(0, busiestEnd - window + 1); i <= busiestEnd && i < frames; ++i) peakProjectiles = std::max(peakProjectiles, projectiles[size_t(i)]);
  double worstFrame = 0.0;
  int worstAt = 0;
  for (int i = 0; i < frames; ++i)
    if (frameSeconds[size_t(i)] > worstFrame) worstFrame = frameSeconds[size_t(i)], worstAt = i;
  // The same once the race runs (the calibration frame wakes the whole scene at once).
  const int settled = 120;
  double worstRacing = 0.0;
  int worstRacingAt = 0;
  for (int i = settled; i < frames; ++i)
    if (frameSeconds[size_t(i)] > worstRacing) worstRacing = frameSeconds[size_t(i)], worstRacingAt = i;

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
  if (busiest > 0.0)
    std::printf("busiest second (frames %d-%d, up to %d projectiles alive): %.3f ms wall: %.0fx real time; slowest frame %d: %.0f us (%.0fx)\n",
                busiestEnd - window + 1, busiestEnd, peakProjectiles, busiest * 1e3, 1.0 / busiest, worstAt, worstFrame * 1e6,
                (1.0 / 60.0) / worstFrame);
  if (worstRacing > 0.0)
    std::printf("slowest frame from frame %d on: frame %d, %.0f us (%.0fx real time)\n", settled, worstRacingAt, worstRacing * 1e6,
                (1.0 / 60.0) / worstRacing);
  std::printf("peak memory %.1f MB\n", usage.ru_maxrss / 1024.0);
  return GameBehaviour::Lcom ? 0 : 1;
}
