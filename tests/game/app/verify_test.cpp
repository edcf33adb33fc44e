// emberwing --verify: a best run kept by an autopilot race re-runs to the very frame, every time,
// on several layouts and dragons; a record that claims another time, comes from another build or
// course, never finishes or is not a record is refused with its outcome and a non-zero exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>

#include "race/RaceRecord.h"
#include "run_game.h"

namespace emberwing {
namespace {

namespace fs = std::filesystem;
using test::Outcome;
using test::lastJson;
using test::run;

// Races level `level` with dragon `dragon` on the autopilot; returns the kept best run's file.
fs::path raceAndKeep(const fs::path& dir, int level, int dragon, nlohmann::json& dump, const std::string& extra = "") {
  // The preferences file in `dir` also decides where best runs are kept, so a second race with the
  // same `dir` meets the best of the first. `extra` goes last on the command line.
  const Outcome r = run("--headless --autopilot --frames 8000 --dump-state --level " + std::to_string(level) + " --dragon " +
                        std::to_string(dragon) + " --prefs " + (dir / "prefs.json").string() + " " + extra);
  // A fatal ASSERT cannot be used in a function that returns a value, so callers must check the
  // dump and the file themselves.
  EXPECT_EQ(r.code, 0) << r.out.substr(0, 2000);
  dump = lastJson(r.out);
  // The path is worked out from level and dragon, not looked up, so it is returned even when no
  // record was written.
  return test::keptBestFile(dir, level, dragon);
}

// Level, dragon and the player's tilt sensitivity (per cent).
class VerifyRecordedRace : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(VerifyRecordedRace, ReRunsToTheClaimedFrameEveryTime) {
  const auto [level, dragon, sensitivity] = GetParam();
  const fs::path dir = test::freshDir("verify-race" + std::to_string(level) + "-" + std::to_string(dragon));
  nlohmann::json dump;
  const fs::path file = raceAndKeep(dir, level, dragon, dump, "--pref tiltsensitivity=" + std::to_string(sensitivity));
  // Checked before indexing, since reading a field of missing times would throw instead of showing
  // the dump.
  ASSERT_TRUE(dump.contains("times")) << dump.dump();
  const nlohmann::json& times = dump["times"];
  ASSERT_TRUE(times["finished"].get<bool>()) << times.dump();
  // The folder is new, so there is no earlier best and a finished race must become it.
  EXPECT_TRUE(times["newBest"].get<bool>()) << times.dump();
  RaceRecord kept;
  ASSERT_EQ(RaceRecord::load(file, kept), "");
  EXPECT_EQ(kept.header.frames, times["frames"].get<int64_t>());
  EXPECT_EQ(kept.header.timeMs, times["timeMs"].get<int64_t>());
  // The header holds the level raced, not its layout: level 27 is kept in the file of layout 12,
  // as (27 - 1) % 15 + 1 = 12, yet still says 27.
  EXPECT_EQ(kept.header.level, level);
  EXPECT_EQ(kept.header.dragon, dragon);
  EXPECT_EQ(kept.header.tiltSensitivity, sensitivity);
  // Each round is a new process reading the same file, so nothing carried over from the first
  // replay can help the second.
  for (int round = 0; round < 2; ++round) {
    const Outcome v = run("--verify " + file.string());
    const nlohmann::json result = lastJson(v.out);
    EXPECT_EQ(v.code, 0) << v.out.substr(0, 2000);
    EXPECT_EQ(result["outcome"], "verified") << result.dump();
    EXPECT_EQ(result["frames"], kept.header.frames) << "round " << round;
    EXPECT_EQ(result["timeMs"], kept.header.timeMs) << "round " << round;
  }
  fs::remove_all(dir);
}

// The last two rows vary the tilt sensitivity, which the replay has to take from the record
// because --verify is given only the file. The names, such as Level27Dragon2Tilt100, use letters
// and digits only, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(LayoutsAndDragons, VerifyRecordedRace,
                         ::testing::Values(std::make_tuple(1, 1, 100), std::make_tuple(5, 2, 100), std::make_tuple(9, 3, 100),
                                           std::make_tuple(14, 4, 100), std::make_tuple(27, 2, 100), std::make_tuple(8, 4, 80),
                                           std::make_tuple(4, 3, 120)),
                         [](const auto& p) {
                           return "Level" + std::to_string(std::get<0>(p.param)) + "Dragon" + std::to_string(std::get<1>(p.param)) +
                                  "Tilt" + std::to_string(std::get<2>(p.param));
                         });

TEST(Verify, RefusesWhatIsNotTheRaceItClaims) {
  const fs::path dir = test::freshDir("verify-refused");
  nlohmann::json dump;
  // One real race serves all the cases below; each spoils a single thing in a copy of its record.
  const fs::path file = raceAndKeep(dir, 2, 1, dump);
  RaceRecord good;
  ASSERT_EQ(RaceRecord::load(file, good), "");
  struct Case {
    const char* name;
    void (*change)(RaceRecord&);
    const char* outcome;
  };
  // The expected outcome depends on what was changed. A wrong claim over untouched input still
  // flies to the finish, so it is a mismatch. The xor flips one bit and therefore always changes
  // the course value, while level 3 no longer fits the course value kept from layout 2. Changed
  // steering or removed input makes a different flight, which here never finishes.
  const Case cases[] = {
      {"one frame faster", [](RaceRecord& r) { r.header.frames -= 1; }, "mismatch"},
      {"a millisecond faster", [](RaceRecord& r) { r.header.timeMs -= 1; }, "mismatch"},
      {"another build", [](RaceRecord& r) { r.header.build = "elsewhere"; }, "foreign-build"},
      {"another course", [](RaceRecord& r) { r.header.course ^= 0x10; }, "foreign-course"},
      {"another layout", [](RaceRecord& r) { r.header.level = 3; }, "foreign-course"},
      {"steered more sharply", [](RaceRecord& r) { r.header.tiltSensitivity = 150; }, "no-finish"},
      {"never calibrated", [](RaceRecord& r) { std::erase_if(r.input.events, [](const ew::InputEvent& e) { return e.frame > 20; }); },
       "no-finish"},
      {"its boosts taken out of the input",
       [](RaceRecord& r) { std::erase_if(r.input.events, [](const ew::InputEvent& e) { return e.name == "BoostButton"; }); },
       "no-finish"},  // off its line without the boost's speed, the dragon never reaches the finish
  };
  for (const Case& c : cases) {
    // A fresh copy each time, so the changes do not add up from case to case.
    RaceRecord changed = good;
    c.change(changed);
    const fs::path path = dir / "changed.run";
    // The temporary stream closes at the end of this statement, so the whole record is on disk
    // before the game reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << changed.toText();
    const Outcome v = run("--verify " + path.string());
    const nlohmann::json result = lastJson(v.out);
    EXPECT_EQ(v.code, 1) << c.name << "\n" << v.out.substr(0, 2000);
    EXPECT_EQ(result["outcome"], c.outcome) << c.name << ": " << result.dump();
    // The result repeats the claim as the file states it, so the first case reports one frame
    // fewer than the real race.
    EXPECT_EQ(result["claimedFrames"], changed.header.frames) << c.name;
  }
  std::ofstream(dir / "garbage.run", std::ios::binary) << "GIF89a\x01\x02";
  const Outcome v = run("--verify " + (dir / "garbage.run").string());
  // Exit code 2 sets a file that cannot be read as a record apart from a readable one that is
  // refused, which gives 1.
  EXPECT_EQ(v.code, 2) << v.out;
  EXPECT_EQ(lastJson(v.out)["outcome"], "unreadable") << v.out;
  EXPECT_NE(lastJson(v.out)["error"].get<std::string>().find("not an Emberwing race record"), std::string::npos) << v.out;
  fs::remove_all(dir);
}

TEST(BestTime, TheNextRaceOfTheLayoutShowsTheBestAndTheDifferenceAndABadFileIsSetAside) {
  const fs::path dir = test::freshDir("verify-best");
  nlohmann::json first, second, third;
  const fs::path file = raceAndKeep(dir, 6, 3, first);
  RaceRecord kept;
  ASSERT_EQ(RaceRecord::load(file, kept), "");
  // (21 - 1) % 15 + 1 = 6, so with the same dragon this race shares the record file of the first.
  raceAndKeep(dir, 21, 3, second);  // level 21 flies layout 6 too
  ASSERT_TRUE(second["times"]["finished"].get<bool>()) << second.dump();
  EXPECT_EQ(second["times"]["bestMs"], kept.header.timeMs);
  // The difference is this race's time minus the best, so a slower race gives a positive number.
  EXPECT_EQ(second["times"]["differenceMs"], second["times"]["timeMs"].get<int64_t>() - kept.header.timeMs);
  EXPECT_FALSE(second["times"]["newBest"].get<bool>()) << "an equal time replaced the best";
  RaceRecord still;
  ASSERT_EQ(RaceRecord::load(file, still), "");
  // Both races would write to the same file, and the level in its header tells which of them did:
  // 21 here would mean the second had taken its place.
  EXPECT_EQ(still.header.level, 6) << "the best run was replaced";

  // The text begins like a record but breaks off in the header, as a half-written file would.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "emberwing race 1\nbuild";
  raceAndKeep(dir, 6, 3, third);
  // An unreadable best counts as no best: there is nothing to compare with, and the race becomes
  // the new best. The bad file is kept under the added .set-aside ending, which frees the usual
  // name for a record that loads again.
  EXPECT_TRUE(third["times"]["bestMs"].is_null()) << third.dump();
  EXPECT_TRUE(third["times"]["newBest"].get<bool>()) << third.dump();
  EXPECT_TRUE(fs::exists(fs::path(file.string() + ".set-aside")));
  EXPECT_EQ(RaceRecord::load(file, still), "");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace emberwing
