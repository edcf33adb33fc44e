// Best runs posted to the service: once, under a post id of their own, kept on disk while the
// service is down or the player has no name, and dropped (with a log line) when the service
// refuses them. Against a fake service on loopback, through the real HTTP transport.
// (Suite names carry "Threads": the ThreadSanitizer pass runs them.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/log/Log.h"
#include "leaderboard/HttpTransport.h"
#include "leaderboard/LeaderboardClient.h"
#include "main_queue.h"
#include "runs_fake_server.h"

namespace emberwing::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A record's text as the game writes one; the service here does not read it.
std::string recordText(int level) {
  return "emberwing race 1\nbuild dev\ncourse 0123456789abcdef\nlevel " + std::to_string(level) +
         "\ndragon 2\nfps 60\nboosts 1\nsteering 100 0 0\nframes 3914\ntime-ms 65230\ninput\n30 click CalibrateButton\n";
}

struct LeaderboardRunsThreads : ::testing::Test {
  RunsFakeServer service;
  MainQueue main;
  fs::path dir = fs::temp_directory_path() / ("lb-runs-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path outbox = dir / "leaderboard.json";

  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  std::unique_ptr<LeaderboardClient> client() {
    LeaderboardClient::Settings s;
    s.outboxFile = outbox;
    s.firstRetry = 20ms;
    s.maxRetry = 80ms;
    return std::make_unique<LeaderboardClient>(s, std::make_unique<HttpTransport>(service.url()), main.poster());
  }
  void registerAs(LeaderboardClient& c, const std::string& name) {
    c.chooseName(name);
    ASSERT_TRUE(main.until([&] { return c.view().playerId != 0; }));
  }
  std::size_t recordsWaiting() const {
    std::size_t n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir / kRunsFolderName, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
  }
};

TEST_F(LeaderboardRunsThreads, ARunKeptBeforeThePlayerHasANameIsPostedOnceAfterwards) {
  auto c = client();
  c->runKept(recordText(3), 3, 2, 65230);
  ASSERT_TRUE(main.until([&] { return c->view().pendingRuns == 1; }));
  EXPECT_EQ(service.runPosts(), 0) << "posted without a player to post for";
  service.loseNextRunReply();  // stored, the answer lost: sent again under the same post id
  registerAs(*c, "Ash");
  ASSERT_TRUE(main.until([&] { return c->view().pendingRuns == 0; }));
  EXPECT_EQ(service.runPosts(), 2);
  const auto runs = service.runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].record, recordText(3));
  EXPECT_EQ(runs[0].postId.size(), 32u);
  EXPECT_EQ(recordsWaiting(), 0u) << "a delivered run's record stays on disk";
  EXPECT_EQ(main.ranElsewhere, 0);
}

TEST_F(LeaderboardRunsThreads, ARunWaitingWhileOfflineSurvivesARestartAndIsDeliveredOnce) {
  {
    auto c = client();
    registerAs(*c, "Birch");
    service.setDown(true);
    c->runKept(recordText(5), 5, 1, 71000);
    ASSERT_TRUE(main.until([&] { return c->view().pendingRuns == 1 && c->view().status == BoardStatus::Offline; }));
  }  // the game closes with the run undelivered
  EXPECT_EQ(recordsWaiting(), 1u);
  service.setDown(false);
  auto again = client();
  ASSERT_TRUE(main.until([&] { return service.runs().size() == 1 && again->view().pendingRuns == 0 && recordsWaiting() == 0; }));
  EXPECT_EQ(service.runs()[0].record, recordText(5));
  EXPECT_EQ(recordsWaiting(), 0u);
  again->refresh();  // more work for the worker: nothing more may be posted
  ASSERT_TRUE(main.until([&] { return again->view().status == BoardStatus::Online; }));
  EXPECT_EQ(service.runs().size(), 1u);
}

TEST_F(LeaderboardRunsThreads, ARefusedRunIsDroppedWithALogLineNotRetried) {
  ew::LogCapture log;
  auto c = client();
  registerAs(*c, "Cedar");
  service.setRefuseRuns(true);
  c->runKept(recordText(2), 2, 1, 60000);
  ASSERT_TRUE(main.until([&] { return log.contains(kRunRefusedText) && recordsWaiting() == 0; }));
  c->refresh();
  ASSERT_TRUE(main.until([&] { return c->view().status == BoardStatus::Online; }));
  EXPECT_EQ(c->view().pendingRuns, 0);
  EXPECT_EQ(service.runPosts(), 1);
  EXPECT_TRUE(service.runs().empty());
}

// A faster run of the same level and dragon takes the place of the one waiting: only it is sent.
TEST_F(LeaderboardRunsThreads, ANewerBestOfTheSameLevelAndDragonReplacesTheOneWaiting) {
  auto c = client();
  c->runKept(recordText(4) + "# first\n", 4, 3, 80000);
  c->runKept(recordText(4), 4, 3, 79000);
  c->runKept(recordText(4), 4, 1, 81000);  // another dragon: its own run
  ASSERT_TRUE(main.until([&] { return c->view().pendingRuns == 2; }));
  EXPECT_EQ(recordsWaiting(), 2u);
  registerAs(*c, "Dogwood");
  ASSERT_TRUE(main.until([&] { return c->view().pendingRuns == 0; }));
  const auto runs = service.runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].record, recordText(4));
  EXPECT_EQ(runs[1].record, recordText(4));
}

}  // namespace
}  // namespace emberwing::test
