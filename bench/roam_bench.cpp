// The careless pilot flies every course layout for ten minutes of game time, headless, and the
// dragon is checked after every frame: it must stay inside the course, and whenever control comes
// back after a hit it must be clear of every solid. So that the whole length is flown, the dragon is
// put down on the racing line at ten depths along the course, one tenth of the time each. Prints what it saw per layout; exits 1 on the
// first escape. `roam_bench MINUTES` flies that long instead.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "HeadlessGame.h"
#include "app/autopilot/RandomPilot.h"
#include "course/CourseGeometry.h"
#include "course/CourseKeeper.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "flight/FlightSystem.h"
#include "level/LevelManager.h"
#include "course/CourseInfo.h"
#include "state/GameState.h"
#include "state/Names.h"

int main(int argc, char** argv) {
  using namespace emberwing;
  const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;
  ew::PrefStore prefs;
  ew::Engine engine(std::make_unique<ew::FixedClock>(1.0 / 60.0));
  engine.setPrefs(&prefs);
  int exitCode = 0;
  if (!bench::startHeadlessGame(engine, /*autopilot=*/false, "roam_bench", exitCode)) return exitCode;

  int escapes = 0;
  for (int k = 0; k < LevelManager::kLayouts; ++k) {
    resetGameState();
    RandomPilot pilot(engine, 7000u + uint32_t(k));
    gameState.GuiManager.dragonlevel = k + 1;
    engine.openScene(engine.buildIndexOf(scene::GamePlay));
    engine.runFrame();
    const CourseKeeper* keeper = engine.findFirst<CourseKeeper>();
    const auto t0 = std::chrono::steady_clock::now();
    const double start = engine.time().time;
    int frames = 0, recoveries = 0, outside = 0, buried = 0;
    float furthest = 0.f;
    bool controlled = true;
    int segment = 0;
    const CourseInfo* info = engine.findFirst<CourseInfo>();
    while (engine.time().time - start < minutes * 60.0) {
      FlightSystem* f = engine.findFirst<FlightSystem>();
      if (info && f && f->enabled() && engine.time().time - start >= minutes * 6.0 * segment) {
        f->object().transform().setPosition(racingLineAt(info->layout, info->layout.finish.center.z * float(segment) / 10.f));
        ++segment;
      }
      engine.runFrame();
      ++frames;
      const FlightSystem* flight = engine.findFirst<FlightSystem>();
      if (!flight || !keeper) break;
      const ew::Vec3 p = flight->object().transform().position();
      furthest = std::max(furthest, p.z);
      outside += !keeper->inside(p);
      const bool now = flight->enabled();
      if (now && !controlled) {
        ++recoveries;
        buried += keeper->clearance(p) <= 0.f;
      }
      controlled = now;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    escapes += outside + buried;
    std::printf("layout %2d %-16s %.1f min, %d frames (%.2f s wall): %d recoveries, furthest z %.0f; frames outside %d, "
                "recoveries inside a solid %d\n",
                k, keeper ? keeper->name().c_str() : "?", (engine.time().time - start) / 60.0, frames, wall, recoveries, furthest, outside,
                buried);
    engine.openEmptyScene();
  }
  std::printf("%s\n", escapes ? "THE DRAGON LEFT A COURSE" : "the dragon stayed inside every course");
  return escapes ? 1 : 0;
}
