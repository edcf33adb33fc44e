// The best run per layout and dragon: only a faster run replaces it, and a file that is not a
// record of this build and course is set aside rather than trusted or lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/log/Log.h"
#include "race/BestTimes.h"
#include "race/RaceStamp.h"

namespace emberwing {
namespace {

namespace fs = std::filesystem;

// Each test works in its own directory, named after the process and the test, so runs side by side
// do not meet in one file. The helper run() makes a record stamped with this build and the course
// of its level; a test then changes just the part it wants refused.
class BestTimesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ew::setLogToStderr(false);
    dir = fs::temp_directory_path() / ("emberwing-best-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left. The directory is not made
    // again here, so the first offer() of a test has to create it.
    fs::remove_all(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    ew::setLogToStderr(true);
  }
  // A run of level `level` with dragon 2, as this build flies it.
  static RaceRecord run(int level, int64_t ms, int64_t frames = 4000) {
    RaceRecord r;
    // The build id and the course hash are what best() compares before it accepts a file, so they
    // come from the same functions the game uses.
    r.header = {std::string(gameBuildId()), courseFileHash(layoutOfLevel(level)), level, 2, 60, 1};
    r.header.frames = frames;
    r.header.timeMs = ms;
    ew::InputScript::parse("30 click CalibrateButton\n", r.input);
    return r;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir;
};

TEST_F(BestTimesTest, OnlyAFasterRunReplacesTheBestOfItsLayoutAndDragon) {
  const BestTimes store(dir);
  EXPECT_FALSE(store.best(2, 2));
  EXPECT_TRUE(store.offer(run(3, 70000)));
  EXPECT_FALSE(store.offer(run(3, 70500))) << "a slower run replaced the best";
  EXPECT_FALSE(store.offer(run(18, 70000))) << "an equal time (level 18 flies the same layout) replaced the best";
  // The earlier runs took the default 4000 frames, so at 70000 ms each the 3990 frames alone
  // decide.
  EXPECT_TRUE(store.offer(run(18, 70000, 3990))) << "equal game time in fewer frames is faster";
  EXPECT_TRUE(store.offer(run(3, 69000)));
  const auto best = BestTimes(dir).best(2, 2);  // as the next start reads it
  ASSERT_TRUE(best);
  EXPECT_EQ(best->header.timeMs, 69000);
  EXPECT_FALSE(BestTimes(dir).best(2, 1)) << "another dragon has a best of its own";
  EXPECT_FALSE(BestTimes(dir).best(3, 2)) << "another layout has a best of its own";
}

TEST_F(BestTimesTest, AnUnreadableOrForeignRecordIsSetAsideAndTheSlotStartsEmpty) {
  const BestTimes store(dir);
  const fs::path file = store.fileFor(0, 2);
  RaceRecord otherBuild = run(1, 60000);
  otherBuild.header.build = "not-this-build";
  RaceRecord otherCourse = run(1, 60000);
  // One flipped bit makes the hash differ while the rest of the record stays valid.
  otherCourse.header.course ^= 1;
  RaceRecord otherDragon = run(1, 60000);
  // The record itself is sound, but it lies in the file of dragon 2.
  otherDragon.header.dragon = 3;
  const std::string contents[] = {"emberwing race 1\nbuild x\n", "garbage \x01\x02", otherBuild.toText(), otherCourse.toText(),
                                  otherDragon.toText()};
  for (const std::string& bytes : contents) {
    fs::create_directories(dir);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(store.best(0, 2)) << bytes.substr(0, 40);
    EXPECT_FALSE(fs::exists(file)) << "left in place: " << bytes.substr(0, 40);
    // += adds to the file name itself, where /= would make a path below it.
    fs::path aside = file;
    aside += ".set-aside";
    EXPECT_EQ(read(aside), bytes) << "the bad record was not kept aside whole";
    EXPECT_TRUE(store.offer(run(1, 65000))) << "a new run could not take the slot";
    ASSERT_TRUE(store.best(0, 2));
    // Empties the slot for the next case. The set-aside file stays, and the next one has to
    // replace it, which is why a single file is left after five cases.
    fs::remove(file);
  }
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1u) << "set-aside files pile up";
}

TEST_F(BestTimesTest, ARecordTooLargeToReadBackIsNotWrittenAndAReadOnlyStoreWritesNothing) {
  RaceRecord huge = run(1, 1000);
  ew::InputEvent e;
  e.kind = ew::InputEvent::Kind::Text;
  // The name alone fills the whole size limit, so with the header the text is over it. The slot is
  // empty, so a slow time cannot be the reason for the refusal.
  e.name = std::string(RaceRecord::kMaxBytes, 'a');
  huge.input.events.push_back(e);
  EXPECT_FALSE(BestTimes(dir).offer(huge));
  EXPECT_FALSE(fs::exists(BestTimes(dir).fileFor(0, 2)));
  EXPECT_FALSE(BestTimes(dir, /*readOnly=*/true).offer(run(1, 1000)));
  EXPECT_FALSE(fs::exists(BestTimes(dir).fileFor(0, 2)));
}

}  // namespace
}  // namespace emberwing
