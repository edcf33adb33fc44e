// The leaderboard's outbox file against files it did not write: mistyped fields, things that are
// not files, files far too large. None may stop the game, block it, or be half read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "engine/log/Log.h"
#include "leaderboard/Outbox.h"

namespace emberwing::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Puts a prepared file, or something that is no file, where an outbox expects its own, loads it,
// and checks three things: the fields in memory, what is left on disk and what was logged. Round
// trips save from one Outbox and load into a second, so that nothing is carried over in memory.
// The fixture gives each of its tests a folder of its own; the last two tests use an empty path
// instead, where the queues live in memory alone.
constexpr char kSetAside[] = "Leaderboard: the outbox file was unreadable and was set aside as ";
constexpr char kNotAFile[] = "Leaderboard: the outbox file is not a regular file; scores are kept for this run only";

// A missing file reads as an empty string, so comparing with a text that is not empty also proves
// that the file is there.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct OutboxFiles : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                 ("lb-outbox-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // SetUp makes the folder but not this file; a test writes it itself or lets save() do so.
  fs::path file = dir / "leaderboard.json";
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  // Loads on another thread, so that a load that blocks fails the test instead of hanging it.
  static void loadWithin(Outbox& o) {
    auto done = std::async(std::launch::async, [&o] { o.load(); });
    ASSERT_EQ(done.wait_for(10s), std::future_status::ready) << "the outbox load did not return within 10 s";
  }
};

// The two literals join into one JSON text. It has no "runs" field, so loading it also shows that
// the field may be absent.
constexpr char kGood[] = R"({"version":1,"player":{"id":7,"token":"abc","name":"Ash"},)"
                         R"("pending":[{"post_id":"p1","score":5}],"queued_up_to":5})";

TEST_F(OutboxFiles, AWellFormedFileIsReadWhole) {
  // The temporary stream closes at the end of the statement, so the whole text is on disk before
  // load() opens it.
  std::ofstream(file) << kGood;
  Outbox o(file);
  o.load();
  EXPECT_EQ(o.playerId, 7);
  EXPECT_EQ(o.token, "abc");
  EXPECT_EQ(o.name, "Ash");
  ASSERT_EQ(o.pending.size(), 1u);
  EXPECT_EQ(o.pending[0].score, 5);
  EXPECT_EQ(o.queuedUpTo, 5);
}

TEST_F(OutboxFiles, AnyFieldOfTheWrongTypeSetsTheFileAsideAndStartsAfresh) {
  // Each text but the last two is a sound outbox with one thing wrong, so a single missing check
  // lets its case through. 18446744073709551615 is too large for a signed 64-bit id and 2147483648
  // is one past the largest 32-bit int; the post id with "../" would lead out of the runs folder
  // if used as a file name. The last two are not JSON objects at all.
  const char* cases[] = {
      R"({"version":"1","player":{"id":7,"token":"abc","name":"Ash"},"pending":[],"queued_up_to":5})",
      R"({"version":1,"player":{"id":"7","token":"abc","name":"Ash"},"pending":[],"queued_up_to":5})",
      R"({"version":1,"player":{"id":7,"token":5,"name":"Ash"},"pending":[],"queued_up_to":5})",
      R"({"version":1,"player":{"id":7,"token":"abc","name":null},"pending":[],"queued_up_to":5})",
      R"({"version":1,"player":{"id":7.5,"token":"abc","name":"Ash"},"pending":[],"queued_up_to":5})",
      R"({"version":1,"player":{"id":-7,"token":"abc","name":"Ash"},"pending":[],"queued_up_to":5})",
      R"({"version":1,"player":{"id":18446744073709551615,"token":"abc","name":"Ash"},"pending":[],"queued_up_to":5})",
      R"({"version":1,"player":{"id":7,"token":"","name":"Ash"},"pending":[],"queued_up_to":5})",
      R"({"version":1,"player":{"id":7,"token":"a\r\nb","name":"Ash"},"pending":[],"queued_up_to":5})",
      R"({"version":1,"player":[7],"pending":[],"queued_up_to":5})",
      R"({"version":1,"player":{"id":7,"token":"abc","name":"Ash"},"pending":{},"queued_up_to":5})",
      R"({"version":1,"player":{"id":7,"token":"abc","name":"Ash"},"pending":[{"post_id":1,"score":5}],"queued_up_to":5})",
      R"({"version":1,"player":{"id":7,"token":"abc","name":"Ash"},"pending":[{"post_id":"p","score":"5"}],"queued_up_to":5})",
      R"({"version":1,"player":{"id":7,"token":"abc","name":"Ash"},"pending":[{"post_id":"p","score":2147483648}],"queued_up_to":5})",
      R"({"version":1,"player":{"id":7,"token":"abc","name":"Ash"},"pending":[],"queued_up_to":"5"})",
      R"({"version":1,"player":{"id":7,"token":"abc","name":"Ash"},"pending":[]})",
      R"({"version":1,"player":{"id":7,"token":"abc","name":"Ash"},"pending":[],"queued_up_to":5,"runs":{}})",
      R"({"version":1,"player":{"id":7,"token":"abc","name":"Ash"},"pending":[],"queued_up_to":5,)"
      R"("runs":[{"post_id":"../../x","level":3,"dragon":1,"time_ms":5}]})",
      R"({"version":1,"player":{"id":7,"token":"abc","name":"Ash"},"pending":[],"queued_up_to":5,)"
      R"("runs":[{"post_id":"ab","level":3001,"dragon":1,"time_ms":5}]})",
      R"({"version":1,"player":{"id":7,"token":"abc","name":"Ash"},"pending":[],"queued_up_to":5,)"
      R"("runs":[{"post_id":"ab","level":3,"dragon":"1","time_ms":5}]})",
      R"({"version":1,"player":{"id":7,"token":"abc","name":"Ash"},"pending":[],"queued_up_to":5,)"
      R"("runs":[{"post_id":"ab","level":3,"dragon":1}]})",
      R"([1,2,3])",
      "{not json",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // A fresh folder for each case: a copy left by the case before would push this one's to a
    // higher number than the 1 looked for below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(file) << text;
    ew::LogCapture log;
    Outbox o(file);
    o.load();
    // A fault anywhere drops the whole file: a valid player id of 7 is not kept when only the
    // pending list is bad.
    EXPECT_EQ(o.playerId, 0);
    EXPECT_TRUE(o.token.empty());
    EXPECT_TRUE(o.pending.empty());
    EXPECT_EQ(readAll(dir / "leaderboard.json.corrupt-1"), text) << "kept as it was";
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(log.count("Leaderboard:"), 1u) << "said once";
    EXPECT_TRUE(log.contains(kSetAside));
    EXPECT_TRUE(o.save());
    // Refusing the new file would set it aside under the next free number, so the absence of a
    // second copy shows that it was accepted.
    Outbox again(file);
    again.load();
    EXPECT_FALSE(fs::exists(dir / "leaderboard.json.corrupt-2")) << "what it wrote afresh reads back";
  }
}

TEST_F(OutboxFiles, AnEarlierCopySetAsideIsNeverReplaced) {
  std::ofstream(dir / "leaderboard.json.corrupt-1") << "first";
  // Not JSON, so it is refused; with number 1 taken, its copy gets number 2.
  std::ofstream(file) << "second";
  Outbox o(file);
  o.load();
  EXPECT_EQ(readAll(dir / "leaderboard.json.corrupt-1"), "first");
  EXPECT_EQ(readAll(dir / "leaderboard.json.corrupt-2"), "second");
}

TEST_F(OutboxFiles, AFileFarTooLargeIsSetAsideUnread) {
  {
    // The inner block closes the stream before the load. The name alone is 2u << 20, or 2097152,
    // characters long.
    std::ofstream out(file, std::ios::binary);
    out << R"({"version":1,"player":{"id":7,"token":"abc","name":")" << std::string(2u << 20, 'x') << R"("}})";
  }
  ew::LogCapture log;
  Outbox o(file);
  o.load();
  EXPECT_EQ(o.playerId, 0);
  EXPECT_TRUE(fs::exists(dir / "leaderboard.json.corrupt-1"));
  EXPECT_EQ(log.count("Leaderboard:"), 1u);
}

// A FIFO would block an ordinary open until a writer came; a link to /dev/zero never ends.
TEST_F(OutboxFiles, AFifoOrADeviceIsLeftAloneAndNeverWaitedFor) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zero");
  for (const char* name : {"fifo", "zero"}) {
    SCOPED_TRACE(name);
    const fs::path at = dir / name;
    ew::LogCapture log;
    Outbox o(at);
    loadWithin(o);
    EXPECT_EQ(o.playerId, 0);
    EXPECT_EQ(log.count("Leaderboard:"), 1u);
    EXPECT_TRUE(log.contains(kNotAFile));
    // With a player to save, save() still reports success but must leave what is at the path as it
    // is: no renaming here, and no replacement in the checks after the loop.
    o.playerId = 3;
    o.token = "t";
    EXPECT_TRUE(o.save());  // kept in memory for the run
    EXPECT_FALSE(fs::exists(at.string() + ".corrupt-1"));
  }
  // symlink_status looks at the link itself; following it would report on /dev/zero instead.
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "fifo")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "zero")));
}

TEST_F(OutboxFiles, WhatIsWrittenReadsBackTheSame) {
  Outbox o(file);
  o.playerId = 42;
  o.token = "0123abcd";
  o.name = "Ember Wing";
  for (int s : {5, 10, 15}) o.queue(s);
  ASSERT_TRUE(o.save());
  // The file holds the player's token, so other users of the machine must not be able to read it.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::others_read, fs::perms::none);
  Outbox back(file);
  // Capturing starts after the save, so an empty log speaks for the load alone.
  ew::LogCapture log;
  back.load();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(back.playerId, 42);
  EXPECT_EQ(back.name, "Ember Wing");
  ASSERT_EQ(back.pending.size(), 3u);
  // The post id must survive a restart unchanged, so that a score sent again goes out under the id
  // it had before.
  EXPECT_EQ(back.pending[2].postId, o.pending[2].postId);
  EXPECT_EQ(back.queuedUpTo, 15);
}

// However full, the file it writes is one the next start reads: past the size bound it is written
// compact, and past that without its oldest scores.
TEST_F(OutboxFiles, AFullOutboxIsWrittenWithinTheBoundItIsReadWith) {
  // Token, name and post ids are made long, and the queue is filled to its limit, to bring the
  // file to its largest.
  Outbox o(file);
  o.playerId = 9;
  o.token = std::string(256, 't');
  o.name = std::string(256, 'n');
  for (int s = 1; s <= int(kMaxPendingPosts); ++s) {
    o.queue(s);
    // Replaces the id that queue() gave with one of 64 characters.
    o.pending.back().postId = std::string(64, 'p');
  }
  ASSERT_TRUE(o.save());
  EXPECT_LE(fs::file_size(file), kMaxOutboxBytes);
  ew::LogCapture log;
  Outbox back(file);
  back.load();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(back.playerId, 9);
  // Compared with what `o` holds after saving, not with kMaxPendingPosts, because save() may
  // itself drop the oldest scores to fit.
  EXPECT_EQ(back.pending.size(), o.pending.size());
  EXPECT_EQ(back.pending.back().score, int(kMaxPendingPosts)) << "the best score waiting is kept";
}

// A run's record is a file of its own, on disk before the outbox lists it; the records of runs no
// longer listed (delivered, replaced, or written by a game that stopped before listing them) go.
TEST_F(OutboxFiles, RunRecordsLiveBesideTheFileAndGoWhenNoLongerListed) {
  const fs::path runs = dir / kRunsFolderName;
  {
    Outbox o(file);
    o.queueRun("record of level 3", 3, 1, 60000);
    o.queueRun("record of level 4", 4, 1, 61000);
    ASSERT_TRUE(o.save());
    EXPECT_EQ(readAll(runs / (o.runs[0].postId + ".run")), "record of level 3");
    // Same level and dragon as the first run, so that one is dropped and the faster one joins at
    // the end: the order is now level 4, then level 3.
    o.queueRun("faster record of level 3", 3, 1, 59000);  // replaces the first
    ASSERT_TRUE(o.save());
    ASSERT_EQ(o.runs.size(), 2u);
    EXPECT_EQ(o.runs[1].timeMs, 59000);
  }
  std::ofstream(runs / "0badc0de.run") << "left by a game that stopped before listing it";
  ew::LogCapture log;
  Outbox back(file);
  back.load();
  EXPECT_TRUE(log.lines().empty());
  ASSERT_EQ(back.runs.size(), 2u);
  EXPECT_EQ(back.runRecord(back.runs[0]), "record of level 4");
  EXPECT_EQ(back.runRecord(back.runs[1]), "faster record of level 3");
  std::size_t files = 0;
  // Adds 1 for each regular file. Besides the two listed, the folder would still hold the slower
  // level 3 record and the stray one if they were not cleared away.
  for (const auto& e : fs::directory_iterator(runs)) files += e.is_regular_file();
  EXPECT_EQ(files, 2u) << "the replaced record and the unlisted one are gone";

  // runs[0] is the level 4 run, so the next load must drop it and keep level 3. The log was empty
  // until now, so the line about it comes from this load.
  fs::remove(runs / (back.runs[0].postId + ".run"));  // a record lost under the game's feet
  Outbox third(file);
  third.load();
  ASSERT_EQ(third.runs.size(), 1u);
  EXPECT_EQ(third.runs[0].level, 3);
  EXPECT_TRUE(log.contains("Leaderboard: a queued run's record is missing; the run was dropped"));
}

TEST(Outbox, TheRunQueueKeepsOneRunALevelAndDragonWithinItsBound) {
  Outbox o{fs::path()};
  // Three levels more than fit push out levels 1, 2 and 3, which leaves level 4 in front. Queuing
  // the last level again replaces its run, so the size stays at the limit and nothing more is
  // pushed out.
  for (int level = 1; level <= int(kMaxPendingRuns) + 3; ++level) o.queueRun("r" + std::to_string(level), level, 2, 1000);
  o.queueRun("again", int(kMaxPendingRuns) + 3, 2, 900);
  ASSERT_EQ(o.runs.size(), kMaxPendingRuns);
  EXPECT_EQ(o.runs.front().level, 4) << "the oldest went first";
  EXPECT_EQ(o.runs.back().timeMs, 900);
  EXPECT_EQ(o.runRecord(o.runs.back()), "again") << "in memory when there is no file";
}

TEST(Outbox, TheQueueKeepsTheHighestScoresWithinItsBound) {
  Outbox o{fs::path()};
  // Rising scores are each accepted even when the queue is full; the five lowest make room, so 6
  // becomes the first.
  for (int s = 1; s <= int(kMaxPendingPosts) + 5; ++s) ASSERT_TRUE(o.queue(s));
  EXPECT_EQ(o.pending.size(), kMaxPendingPosts);
  EXPECT_EQ(o.pending.front().score, 6);
  EXPECT_EQ(o.pending.back().score, int(kMaxPendingPosts) + 5);
}

}  // namespace
}  // namespace emberwing::test
