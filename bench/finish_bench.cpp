// The frame of a race's finish, headless, with the best times on disk: each round flies a whole
// autopilot race into an empty best folder, so that its finish is a new best whose record is
// written durably. Prints the finish frame's wall time (the disk's wait counted: that is what the
// player sees) and this thread's CPU time, against the slowest other frame once racing, and how
// long after the finish the record was on disk. `finish_bench LEVEL ROUNDS` (level 1, 5 rounds).
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "HeadlessGame.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "race/BestTimes.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace {

using namespace emberwing;
namespace fs = std::filesystem;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wallSeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Finish {
  bool finished = false;
  double wall = 0, cpu = 0;        // the finish frame
  double otherWall = 0;            // the slowest other frame once racing
  double frameEnd = 0;             // of the finish frame: its end, where the preference store saves
  double onDisk = -1;              // wall seconds from the finish frame's end to the record on disk
};

Finish fly(ew::Engine& engine, ew::PrefStore& prefs, const fs::path& bestFile, int level) {
  resetGameState();
  gameState.GuiManager.dragonlevel = level;
  gameState.GuiManager.dragon = 1;
  prefs.setInt(prefkey::totalscore, 0);
  Finish f;
  double endBegan = 0;
  engine.phaseObserver = [&endBegan](const char* phase) {
    if (std::string_view(phase) == "end") endBegan = wallSeconds();
  };
  engine.openScene(engine.buildIndexOf(scene::GamePlay));
  for (int frame = 0; frame < 60 * 300; ++frame) {
    const double w0 = wallSeconds(), c0 = threadSeconds();
    engine.runFrame();
    const double w1 = wallSeconds();
    const double wall = w1 - w0, cpu = threadSeconds() - c0;
    if (prefs.getInt(prefkey::totalscore) > 0) {  // the completed panel's texts are set in this frame
      f = {true, wall, cpu, f.otherWall, w1 - endBegan, -1};
      break;
    }
    if (frame > 120) f.otherWall = std::max(f.otherWall, wall);
  }
  engine.phaseObserver = nullptr;
  const double end = wallSeconds();
  std::error_code ec;
  while (f.finished && !fs::exists(bestFile, ec) && wallSeconds() - end < 30.0) engine.runFrame();
  if (fs::exists(bestFile, ec)) f.onDisk = wallSeconds() - end;
  engine.openEmptyScene();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int level = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("emberwing-finish-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  int failures = 0;
  {
    ew::PrefStore prefs(dir / "prefs.json");
    ew::Engine engine(std::make_unique<ew::FixedClock>(1.0 / 60.0));
    engine.setPrefs(&prefs);
    int exitCode = 0;
    if (!bench::startHeadlessGame(engine, /*autopilot=*/true, "finish_bench", exitCode)) return exitCode;
    const BestTimes store(dir / BestTimes::kFolderName);
    const fs::path bestFile = store.fileFor(layoutOfLevel(level), 1);
    std::vector<double> walls;
    for (int r = 0; r < rounds; ++r) {
      fs::remove_all(store.folder());
      const Finish f = fly(engine, prefs, bestFile, level);
      failures += !f.finished || f.onDisk < 0;
      walls.push_back(f.wall);
      std::printf("round %d: finish frame %.2f ms wall (its end, the preference save, %.2f ms), %.2f ms CPU; slowest other frame %.2f ms "
                  "wall; record on disk %.1f ms after it\n",
                  r + 1, f.wall * 1e3, f.frameEnd * 1e3, f.cpu * 1e3, f.otherWall * 1e3, f.onDisk * 1e3);
    }
    std::sort(walls.begin(), walls.end());
    std::printf("finish frame, level %d: median %.2f ms, worst %.2f ms wall over %d rounds\n", level, walls[walls.size() / 2] * 1e3,
                walls.back() * 1e3, rounds);
  }
  fs::remove_all(dir);
  return failures == 0 ? 0 : 1;
}
