// The ghost in the real game: the next race of a layout flies the kept best as its ghost, its
// path made once by the verify mode in a child process and kept beside the record; the completed
// panel says the time against the best and offers "Race the ghost". And replay determinism: a
// hundred autopilot races over every layout and dragon, each re-flown by --verify to the very
// frame and millisecond, with a path of one pose per frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppSystems.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "presentation/RaceGhost.h"
#include "race/GhostPath.h"
#include "race/GhostPathJob.h"
#include "race/GhostSource.h"
#include "race/RaceRecord.h"
#include "run_game.h"
#include "scenes/SceneList.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace emberwing {
namespace {

namespace fs = std::filesystem;
using test::Outcome;
using test::lastJson;
using test::run;
using test::keptBestFile;

// An autopilot race of `level` with `dragon` on the preferences in `dir`; its state dump at the end.
nlohmann::json race(const fs::path& dir, int level, int dragon, const std::string& extra = "") {
  const Outcome r = run("--headless --autopilot --frames 9000 --dump-state --level " + std::to_string(level) + " --dragon " +
                        std::to_string(dragon) + " --prefs " + (dir / "prefs.json").string() + " " + extra);
  EXPECT_EQ(r.code, 0) << r.out.substr(0, 2000);
  return lastJson(r.out);
}

TEST(GhostRace, TheNextRaceOfTheLayoutFliesTheBestAsItsGhostAndThePanelSaysTheTimeAgainstIt) {
  const fs::path dir = test::freshDir("ghost-next");
  std::ofstream(dir / "boost.txt") << "150 click BoostButton\n";
  const nlohmann::json first = race(dir, 2, 1, "--input " + (dir / "boost.txt").string());
  ASSERT_TRUE(first["times"]["newBest"].get<bool>()) << first.dump();
  EXPECT_EQ(first["ghost"]["state"], "none") << "no best yet, no ghost";
  EXPECT_EQ(first["level"]["finish"]["difference"], "NEW BEST");
  EXPECT_TRUE(first["level"]["finish"]["raceGhost"].get<bool>());
  RaceRecord best;
  ASSERT_EQ(RaceRecord::load(keptBestFile(dir, 2, 1), best), "");

  const nlohmann::json second = race(dir, 17, 1);  // level 17 flies layout 2 too; no boost: slower
  EXPECT_EQ(second["ghost"]["state"], "flying") << second.dump();
  EXPECT_TRUE(second["ghost"]["replayed"].get<bool>()) << "the first ghost of a record is made by a replay";
  EXPECT_EQ(second["ghost"]["dragon"], 1);
  const fs::path pathFile = dir / "best" / "layout2-dragon1.path";
  GhostPath path;
  ASSERT_EQ(GhostPath::load(pathFile, path), "");
  EXPECT_EQ(path.header, GhostPath::headerFor(best));
  EXPECT_EQ(int64_t(path.samples().size()), best.header.frames + 1) << "one pose a frame, calibration to finish";
  EXPECT_NEAR(path.duration() * 1000.0, double(best.header.timeMs), 1.0);
  const nlohmann::json& finish = second["level"]["finish"];
  const int64_t ms = second["times"]["timeMs"].get<int64_t>();
  ASSERT_GT(ms, best.header.timeMs) << second.dump();
  EXPECT_EQ(finish["best"], "BEST " + std::string(best.header.timeMs >= 60000 ? "1:" : "0:") +
                                (best.header.timeMs / 1000 % 60 < 10 ? "0" : "") + std::to_string(best.header.timeMs / 1000 % 60) + "." +
                                std::to_string(1000 + best.header.timeMs % 1000).substr(1));
  EXPECT_EQ(finish["difference"].get<std::string>().front(), '+') << finish.dump();
  EXPECT_TRUE(finish["raceGhost"].get<bool>());

  const nlohmann::json third = race(dir, 2, 1);
  EXPECT_EQ(third["ghost"]["state"], "flying");
  EXPECT_FALSE(third["ghost"]["replayed"].get<bool>()) << "the kept path is used again";

  // A path that was tampered with is not trusted: the next race makes it again.
  std::ofstream(pathFile, std::ios::binary | std::ios::trunc) << "emberwing ghost 1\nbuild x\n";
  const nlohmann::json fourth = race(dir, 2, 1);
  EXPECT_EQ(fourth["ghost"]["state"], "flying");
  EXPECT_TRUE(fourth["ghost"]["replayed"].get<bool>());
  EXPECT_EQ(GhostPath::load(pathFile, path), "");

  // Another dragon has no best of its own yet: no ghost, and nothing fails.
  const nlohmann::json other = race(dir, 2, 3);
  EXPECT_EQ(other["ghost"]["state"], "none");
  EXPECT_TRUE(other["times"]["finished"].get<bool>());
  fs::remove_all(dir);
}

// In the game itself: the scene's worker has the path made while the scene waits behind the
// calibration, and hands it over through the main-thread queue; the game-wide record is as it was.
// The record is a chosen file of another dragon's run: the ghost wears that dragon.
TEST(ThreadsGhostRace, TheScenesWorkerHandsThePathOverThroughTheMainThreadQueue) {
  const fs::path dir = test::freshDir("ghost-worker");
  const nlohmann::json first = race(dir, 5, 2);
  ASSERT_TRUE(first["times"]["newBest"].get<bool>()) << first.dump();
  RaceRecord best;
  ASSERT_EQ(RaceRecord::load(keptBestFile(dir, 5, 2), best), "");

  resetGameState();
  const fs::path savedBinary = GhostPathJob::gameBinary;
  GhostPathJob::gameBinary = EMBERWING_BINARY;
  {
    ew::PrefStore prefs(dir / "prefs.json");
    ew::Engine engine(std::make_unique<ew::FixedClock>(1.0 / 60.0));
    engine.setPrefs(&prefs);
    Options headless;
    headless.headless = true;
    std::string error;
    int exitCode = 0;
    ASSERT_TRUE(installSystems(engine, headless, nullptr, error, exitCode)) << error;
    registerScenes(engine);
    // The player flies dragon 4 against the record file of dragon 2's run, as a downloaded one.
    gameState.GuiManager.dragonlevel = 5;
    gameState.GuiManager.dragon = 4;
    raceWithGhostFrom(5, keptBestFile(dir, 5, 2));
    engine.openScene(engine.buildIndexOf(scene::GamePlay));
    engine.runFrame();
    RaceGhost* ghost = engine.findFirst<RaceGhost>();
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->making());
    const nlohmann::json before = dumpGameState();
    // The replay takes about a second of the machine's time; frames go on meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (ghost->making() && std::chrono::steady_clock::now() < deadline) engine.runFrame();
    ASSERT_FALSE(ghost->making()) << "no path within two minutes";
    ASSERT_NE(ghost->path(), nullptr) << ghost->dump().dump();
    EXPECT_EQ(int64_t(ghost->path()->samples().size()), best.header.frames + 1);
    EXPECT_TRUE(ghost->dump()["replayed"].get<bool>());
    EXPECT_EQ(ghost->dump()["dragon"], 2) << "the ghost wears the dragon of its record";
    EXPECT_TRUE(ghost->shown()) << "waiting at the start, the chase view well behind it";
    EXPECT_EQ(dumpGameState(), before) << "making the ghost changed the game-wide record";
    engine.openEmptyScene();
  }
  GhostPathJob::gameBinary = savedBinary;
  resetGameState();
  fs::remove_all(dir);
}

struct Flight {
  int level, dragon, tilt;
  std::string input;  // extra input script lines, if any
};

// 15 layouts x 4 dragons, then 40 more with other steering and boosts spent along the way.
std::vector<Flight> hundredFlights() {
  std::vector<Flight> out;
  for (int layout = 1; layout <= 15; ++layout)
    for (int dragon = 1; dragon <= 4; ++dragon) out.push_back({layout, dragon, 100, ""});
  for (int i = 0; i < 40; ++i) {
    const int level = 16 + i % 15 + 15 * (i / 15);  // the same layouts on later levels
    const int tilt = i % 2 ? 80 : 125;
    const std::string boost = i % 3 == 0 ? std::to_string(120 + 7 * i) + " click BoostButton\n" : "";
    out.push_back({level, 1 + i % 4, tilt, boost});
  }
  return out;
}

// What went wrong with one flight; "" when it re-flew to the frame.
std::string flyAndVerify(const Flight& f, int index) {
  const fs::path dir = test::freshDir("ghost-determinism-" + std::to_string(index));
  std::string extra = "--pref tiltsensitivity=" + std::to_string(f.tilt);
  if (!f.input.empty()) {
    std::ofstream(dir / "input.txt") << f.input;
    extra += " --input " + (dir / "input.txt").string();
  }
  const std::string name = "level " + std::to_string(f.level) + " dragon " + std::to_string(f.dragon) + " tilt " + std::to_string(f.tilt);
  const Outcome r = run("--headless --autopilot --frames 12000 --dump-state --level " + std::to_string(f.level) + " --dragon " +
                        std::to_string(f.dragon) + " --prefs " + (dir / "prefs.json").string() + " " + extra);
  const nlohmann::json dump = lastJson(r.out);
  std::string problem;
  RaceRecord kept;
  if (r.code != 0 || !dump.contains("times") || !dump["times"]["finished"].get<bool>()) problem = "did not finish";
  else if (std::string e = RaceRecord::load(keptBestFile(dir, f.level, f.dragon), kept); !e.empty()) problem = "kept no record: " + e;
  else if (kept.header.frames != dump["times"]["frames"].get<int64_t>() || kept.header.timeMs != dump["times"]["timeMs"].get<int64_t>())
    problem = "the record claims another time than the race had";
  if (problem.empty()) {
    const fs::path pathFile = dir / "ghost.path";
    const Outcome v = run("--verify " + keptBestFile(dir, f.level, f.dragon).string() + " --ghost-path " + pathFile.string());
    const nlohmann::json result = lastJson(v.out);
    GhostPath path;
    if (v.code != 0 || result["outcome"] != "verified") problem = "verify said " + result.dump();
    else if (result["frames"] != kept.header.frames || result["timeMs"] != kept.header.timeMs) problem = "re-flew to " + result.dump();
    else if (std::string e = GhostPath::load(pathFile, path); !e.empty()) problem = "no path: " + e;
    else if (int64_t(path.samples().size()) != kept.header.frames + 1) problem = "the path has " + std::to_string(path.samples().size()) + " poses";
  }
  fs::remove_all(dir);
  return problem.empty() ? "" : name + ": " + problem;
}

TEST(ReplayDeterminism, AHundredAutopilotRacesReFlyToTheFrameAndTheMillisecond) {
  const std::vector<Flight> flights = hundredFlights();
  ASSERT_EQ(flights.size(), 100u);
  std::vector<std::string> problems(flights.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  const unsigned n = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
  for (unsigned w = 0; w < n; ++w)
    workers.emplace_back([&] {
      for (size_t i = next++; i < flights.size(); i = next++) problems[i] = flyAndVerify(flights[i], int(i));
    });
  for (std::thread& t : workers) t.join();
  int failed = 0;
  for (const std::string& p : problems)
    if (!p.empty()) {
      ++failed;
      ADD_FAILURE() << p;
    }
  EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace emberwing
