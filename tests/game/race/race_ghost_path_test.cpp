// The ghost's path: read back exactly as written, refused whole when it is not a path or is out of
// bounds; the pose between frames and the time the ghost came as near the finish; and beside a
// record, a path is used only when it follows that very record.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/Log.h"
#include "race/BestTimes.h"
#include "race/GhostPath.h"
#include "race/GhostPathJob.h"
#include "race/RaceStamp.h"

namespace emberwing {
namespace {

namespace fs = std::filesystem;

// A straight run along +z at 600 units a second from 6000 short of the finish, 60 frames a second.
GhostPath straightRun(int frames) {
  // Holds frames + 1 samples, as both ends count: straightRun(120) has 121 samples over 2 s, and
  // ends at z 1200 with 4800 still to go.
  GhostPath p;
  p.header = {"b1", 0x1234, 0x5678, 3, 2};
  for (int i = 0; i <= frames; ++i) {
    const float t = float(i) / 60.f;
    p.add({t, ew::Vec3(0.f, 100.f, 600.f * t), ew::Quat(1.f, 0.f, 0.f, 0.f), 6000.f - 600.f * t});
  }
  // Comes after the last add() and before the path is read or written.
  p.seal();
  return p;
}

TEST(GhostPath, ReadsBackAsWritten) {
  const GhostPath p = straightRun(120);
  GhostPath back;
  ASSERT_EQ(GhostPath::parse(p.toText(), back), "");
  EXPECT_EQ(back.header, p.header);
  ASSERT_EQ(back.samples().size(), 121u);
  // Sample 60 is at 1 s, so z is 600. The comparison is a near one because the text keeps a fixed
  // number of decimals, six for the time and three for the position.
  EXPECT_NEAR(back.samples()[60].position.z, 600.f, 1e-3f);
  EXPECT_NEAR(back.samples()[60].seconds, 1.f, 1e-5f);
  EXPECT_NEAR(back.duration(), 2.f, 1e-5f);
}

TEST(GhostPath, ABadFileIsRefusedWholeWithTheLineNamed) {
  const std::string good = straightRun(3).toText();
  // Changes the first match only. If the text looked for is not there, find() gives npos and
  // replace() throws, so a change of format fails the test instead of passing the good text on as
  // a bad case.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"not a path", "GIF89a", "not an Emberwing ghost path"},
      {"a race record", "emberwing race 1\nbuild x\n", "not an Emberwing ghost path"},
      {"no record hash", replaced("record ", "recorded "), "line 4"},
      {"more samples claimed", replaced("samples 4", "samples 5"), "4 samples of the 5"},
      {"fewer samples claimed", replaced("samples 4", "samples 3"), "text after the last sample"},
      {"a number missing", replaced(" 6000.00\n", "\n"), "line 8"},
      {"not a number", replaced("0.016667", "nan"), "line 9"},
      {"time going back", replaced("0.033333", "0.001000"), "the time goes back"},
      {"far off the course", replaced("0.000 100.000 20.000", "0.000 100.000 2000000.000"), "out of range"},
      {"a flat rotation", replaced("0.033333 0.000 100.000 20.000 1.000000", "0.033333 0.000 100.000 20.000 0.000000"),
       "not a unit quaternion"},
      {"samples beyond the bound", replaced("samples 4", "samples 999999999"), "line 7"},
  };
  for (const Case& c : cases) {
    // Starts with a path of two samples, so that a parse that fills or clears its output before it
    // fails shows in the count below.
    GhostPath out = straightRun(1);
    const std::string error = GhostPath::parse(c.text, out);
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(out.samples().size(), 2u) << c.name << ": a refused file changed what was there";
  }
  GhostPath out;
  EXPECT_NE(GhostPath::parse(std::string(GhostPath::kMaxBytes + 1, 'x'), out).find("larger than"), std::string::npos);
}

TEST(GhostPath, PoseBetweenFramesAndNothingBeforeTheStartOrAfterTheFinish) {
  const GhostPath p = straightRun(120);
  // One cursor is carried through all the look-ups, forwards to 1.5 s and then back to 0.25 s, so
  // the answers must not depend on where the last one left it.
  std::size_t cursor = 0;
  ASSERT_TRUE(p.poseAt(0.5f / 60.f, cursor));
  EXPECT_NEAR(p.poseAt(0.5f / 60.f, cursor)->position.z, 5.f, 1e-3f) << "halfway between frames 0 and 1";
  EXPECT_NEAR(p.poseAt(1.5f, cursor)->position.z, 900.f, 1e-2f);
  EXPECT_NEAR(p.poseAt(0.25f, cursor)->position.z, 150.f, 1e-2f) << "a look-up back in time starts over";
  EXPECT_FALSE(p.poseAt(-0.01f, cursor));
  EXPECT_FALSE(p.poseAt(2.01f, cursor)) << "past its finish the ghost is gone";
}

TEST(GhostPath, TheTimeItFirstCameAsNearTheFinish) {
  GhostPath p = straightRun(120);
  EXPECT_NEAR(*p.secondsAtLeft(5400.f), 1.f, 1e-4f);
  // With 5405 left it has flown 595 units, halfway between frame 59 at 590 and frame 60 at 600.
  EXPECT_NEAR(*p.secondsAtLeft(5405.f), 1.f - 5.f / 600.f, 1e-4f) << "between frames";
  EXPECT_NEAR(*p.secondsAtLeft(7000.f), 0.f, 1e-6f) << "farther than its start: it was there from the start";
  // The path ends with 4800 left, so there is no time to give.
  EXPECT_FALSE(p.secondsAtLeft(4000.f)) << "it never came that near";

  // Thrown back by a wall at 1 s, it comes as near again only later: the first time counts.
  GhostPath crash;
  // The distance left goes 1000, 500, 800, 0 at 0, 1, 2 and 4 s. It passes 600 three times, first
  // at 400/500 = 0.8 s. It gets down to 400 only on the last leg, at 2 + 2 * 400/800 = 3 s. A
  // search that took the distance to shrink steadily could land on the wrong leg.
  crash.add({0.f, {}, {1.f, 0.f, 0.f, 0.f}, 1000.f});
  crash.add({1.f, {}, {1.f, 0.f, 0.f, 0.f}, 500.f});
  crash.add({2.f, {}, {1.f, 0.f, 0.f, 0.f}, 800.f});
  crash.add({4.f, {}, {1.f, 0.f, 0.f, 0.f}, 0.f});
  crash.seal();
  EXPECT_NEAR(*crash.secondsAtLeft(600.f), 0.8f, 1e-4f);
  EXPECT_NEAR(*crash.secondsAtLeft(400.f), 3.f, 1e-4f) << "after the throw-back, as it flew from 800 to the line";
}

// SetUp writes a valid race record, the tests put a path file beside it, and run() asks the job
// for the ghost. With no game to replay the record, the result shows whether the path file was
// accepted.
class GhostPathBesideRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    ew::setLogToStderr(false);
    dir = fs::temp_directory_path() / ("emberwing-ghostpath-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    record.header = {std::string(gameBuildId()), courseFileHash(layoutOfLevel(4)), 4, 3, 60, 1};
    // 120 frames and 2000 ms agree with straightRun(120), the path the tests put beside this
    // record.
    record.header.frames = 120;
    record.header.timeMs = 2000;
    ew::InputScript::parse("30 click CalibrateButton\n", record.input);
    recordFile = dir / "layout4-dragon3.run";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the job reads it.
    std::ofstream(recordFile, std::ios::binary) << record.toText();
    // gameBinary is shared by the whole process, so TearDown puts the old value back for the tests
    // that follow.
    savedBinary = GhostPathJob::gameBinary;
    GhostPathJob::gameBinary.clear();  // no replay: what comes back was read beside the record
  }
  void TearDown() override {
    GhostPathJob::gameBinary = savedBinary;
    fs::remove_all(dir);
    ew::setLogToStderr(true);
  }
  // Writes the header as it stands, so the caller sets it to match the record first, or not, as
  // the case needs.
  void keepPath(const GhostPath& p) { std::ofstream(GhostPathJob::cacheFileFor(recordFile), std::ios::binary) << p.toText(); }
  GhostPathResult run() { return GhostPathJob::run(recordFile, layoutOfLevel(4), stop); }

  fs::path dir, recordFile, savedBinary;
  RaceRecord record;
  std::atomic<bool> stop{false};
};

TEST_F(GhostPathBesideRecord, APathOfThisRecordIsUsed) {
  GhostPath p = straightRun(120);
  // Replaces the made-up header of straightRun(), which belongs to no record.
  p.header = GhostPath::headerFor(record);
  keepPath(p);
  EXPECT_EQ(GhostPathJob::cacheFileFor(recordFile), dir / "layout4-dragon3.path");
  const GhostPathResult r = run();
  ASSERT_TRUE(r.path) << r.error;
  EXPECT_FALSE(r.replayed);
  EXPECT_EQ(r.path->samples().size(), 121u);
}

TEST_F(GhostPathBesideRecord, AForeignOrCorruptPathIsNotUsed) {
  struct Case {
    const char* name;
    // The path is taken by value, so a case spoils its own copy. A plain function pointer is
    // enough because the lambdas capture nothing.
    std::string (*file)(GhostPath);  // the file beside the record, from a path of this record
  };
  const Case cases[] = {
      {"of another record", [](GhostPath p) { p.header.record ^= 1; return p.toText(); }},
      {"of another build", [](GhostPath p) { p.header.build = "elsewhere"; return p.toText(); }},
      {"of another course", [](GhostPath p) { p.header.course ^= 1; return p.toText(); }},
      {"of another dragon", [](GhostPath p) { p.header.dragon = 1; return p.toText(); }},
      {"cut short", [](GhostPath p) { const std::string t = p.toText(); return t.substr(0, t.size() / 2); }},
      {"not a path", [](GhostPath) { return std::string("\x89PNG\r\n"); }},
  };
  for (const Case& c : cases) {
    GhostPath p = straightRun(120);
    p.header = GhostPath::headerFor(record);
    std::ofstream(GhostPathJob::cacheFileFor(recordFile), std::ios::binary | std::ios::trunc) << c.file(p);
    const GhostPathResult r = run();
    EXPECT_FALSE(r.path) << c.name;
    // This error comes from the replay step, so the job accepted the record, turned the path down
    // and went on to make a new one.
    EXPECT_EQ(r.error, "Ghost: no game to replay the record with") << c.name << ": the path was not refused";
  }
}

TEST_F(GhostPathBesideRecord, ARecordOfAnotherBuildOrLayoutHasNoGhostEvenWithAPathBesideIt) {
  GhostPath p = straightRun(120);
  RaceRecord foreign = record;
  foreign.header.build = "elsewhere";
  // The path is made to match the foreign record, so the refusal can only come from the record's
  // own build.
  p.header = GhostPath::headerFor(foreign);
  std::ofstream(recordFile, std::ios::binary | std::ios::trunc) << foreign.toText();
  keepPath(p);
  GhostPathResult r = run();
  EXPECT_FALSE(r.path);
  EXPECT_EQ(r.error, "Ghost: the race record is from another build or course");
  std::ofstream(recordFile, std::ios::binary | std::ios::trunc) << record.toText();
  // The record is the good one again and the path still lies there; only the layout asked for
  // differs from the one raced.
  r = GhostPathJob::run(recordFile, layoutOfLevel(5), stop);  // raced on another layout
  EXPECT_FALSE(r.path);
  // Cut off inside the header, so it has the right first line but cannot be parsed.
  std::ofstream(recordFile, std::ios::binary | std::ios::trunc) << "emberwing race 1\nbuild";
  r = run();
  EXPECT_FALSE(r.path);
  EXPECT_EQ(r.error, "Ghost: the race record is unreadable");
}

}  // namespace
}  // namespace emberwing
