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

constexpr char kSetAside[] = "Leaderboard: the outbox file was unreadable and was set aside as ";
constexpr char kNotAFile[] = "Leaderboard: the outbox file is not a regular file; scores are kept for this run only";

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct OutboxFiles : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                 ("lb-outbox-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path file = dir / "leaderboard.json";
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  // Loads on another thread, so that a load that blocks fails the test instead of hanging it.
  static void loadWithin(Outbox& o) {
    auto done = std::async(std::launch::async, [&o] { o.load(); });
    ASSERT_EQ(done.wait_for(10s), std::future_status::ready) << "the outbox load did not return within 10 s";
  }
};

constexpr char kGood[] = R"({"version":1,"player":{"id":7,"token":"abc","name":"Ash"},)"
                         R"("pending":[{"post_id":"p1","score":5}],"queued_up_to":5})";

TEST_F(OutboxFiles, AWellFormedFileIsReadWhole) {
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
      R"([1,2,3])",
      "{not json",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(file) << text;
    ew::LogCapture log;
    Outbox o(file);
    o.load();
    EXPECT_EQ(o.playerId, 0);
    EXPECT_TRUE(o.token.empty());
    EXPECT_TRUE(o.pending.empty());
    EXPECT_EQ(readAll(dir / "leaderboard.json.corrupt-1"), text) << "kept as it was";
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(log.count("Leaderboard:"), 1u) << "said once";
    EXPECT_TRUE(log.contains(kSetAside));
    EXPECT_TRUE(o.save());
    Outbox again(file);
    again.load();
    EXPECT_FALSE(fs::exists(dir / "leaderboard.json.corrupt-2")) << "what it wrote afresh reads back";
  }
}

TEST_F(OutboxFiles, AnEarlierCopySetAsideIsNeverReplaced) {
  std::ofstream(dir / "leaderboard.json.corrupt-1") << "first";
  std::ofstream(file) << "second";
  Outbox o(file);
  o.load();
  EXPECT_EQ(readAll(dir / "leaderboard.json.corrupt-1"), "first");
  EXPECT_EQ(readAll(dir / "leaderboard.json.corrupt-2"), "second");
}

TEST_F(OutboxFiles, AFileFarTooLargeIsSetAsideUnread) {
  {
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
    o.playerId = 3;
    o.token = "t";
    EXPECT_TRUE(o.save());  // kept in memory for the run
    EXPECT_FALSE(fs::exists(at.string() + ".corrupt-1"));
  }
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
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::others_read, fs::perms::none);
  Outbox back(file);
  ew::LogCapture log;
  back.load();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(back.playerId, 42);
  EXPECT_EQ(back.name, "Ember Wing");
  ASSERT_EQ(back.pending.size(), 3u);
  EXPECT_EQ(back.pending[2].postId, o.pending[2].postId);
  EXPECT_EQ(back.queuedUpTo, 15);
}

// However full, the file it writes is one the next start reads: past the size bound it is written
// compact, and past that without its oldest scores.
TEST_F(OutboxFiles, AFullOutboxIsWrittenWithinTheBoundItIsReadWith) {
  Outbox o(file);
  o.playerId = 9;
  o.token = std::string(256, 't');
  o.name = std::string(256, 'n');
  for (int s = 1; s <= int(kMaxPendingPosts); ++s) {
    o.queue(s);
    o.pending.back().postId = std::string(64, 'p');
  }
  ASSERT_TRUE(o.save());
  EXPECT_LE(fs::file_size(file), kMaxOutboxBytes);
  ew::LogCapture log;
  Outbox back(file);
  back.load();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(back.playerId, 9);
  EXPECT_EQ(back.pending.size(), o.pending.size());
  EXPECT_EQ(back.pending.back().score, int(kMaxPendingPosts)) << "the best score waiting is kept";
}

TEST(Outbox, TheQueueKeepsTheHighestScoresWithinItsBound) {
  Outbox o{fs::path()};
  for (int s = 1; s <= int(kMaxPendingPosts) + 5; ++s) ASSERT_TRUE(o.queue(s));
  EXPECT_EQ(o.pending.size(), kMaxPendingPosts);
  EXPECT_EQ(o.pending.front().score, 6);
  EXPECT_EQ(o.pending.back().score, int(kMaxPendingPosts) + 5);
}

}  // namespace
}  // namespace emberwing::test
