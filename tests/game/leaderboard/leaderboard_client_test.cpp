// The leaderboard client: outbox, retries, delivery once, and results only on the main thread.
// (Suite names carry "Threads": the ThreadSanitizer pass runs them.)
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "engine/log/Log.h"
#include "leaderboard/LeaderboardClient.h"
#include "leaderboard_fake_service.h"
#include "main_queue.h"

namespace emberwing::test {
namespace {

using namespace std::chrono_literals;

// The service and the queue are members, so they outlive the clients that the test bodies create
// and that refer to them.
struct LeaderboardClientThreads : ::testing::Test {
  FakeScores service;
  MainQueue main;
  // Process id and test name keep tests that run side by side from sharing an outbox.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lb-client-" + std::to_string(getpid()) + "-" +
                                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::path outbox = dir / "leaderboard.json";

  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Every client of a test gets the same outbox path, which is what lets a second one take over
  // from the first. The short retry times let several attempts fit into the tests' waits.
  std::unique_ptr<LeaderboardClient> client() {
    LeaderboardClient::Settings s;
    s.outboxFile = outbox;
    s.firstRetry = 20ms;
    s.maxRetry = 80ms;
    return std::make_unique<LeaderboardClient>(s, std::make_unique<FakeTransport>(service), main.poster());
  }
  // Waits until the service has given an id, 0 meaning not registered. A failed ASSERT here leaves
  // only this helper, not the calling test.
  void registerAs(LeaderboardClient& c, const std::string& name) {
    c.chooseName(name);
    ASSERT_TRUE(main.until([&] { return c.view().playerId != 0; }));
  }
  size_t stored() {
    return service.with([](FakeScores& s) { return s.storedPosts.size(); });
  }
};

TEST_F(LeaderboardClientThreads, QueuesWhileTheServiceIsDownAndDeliversOnceWhenItReturns) {
  auto c = client();
  registerAs(*c, "Ash");
  service.with([](FakeScores& s) { return s.up = false; });
  c->scoreReached(5);
  ASSERT_TRUE(main.until([&] { return c->view().status == BoardStatus::Offline && c->view().pendingPosts == 1; }));
  std::this_thread::sleep_for(200ms);  // several retries while down
  main.drain();
  // Failed attempts must neither drop the post nor queue it again.
  EXPECT_EQ(c->view().pendingPosts, 1);
  service.with([](FakeScores& s) { return s.up = true; });
  ASSERT_TRUE(main.until([&] { return c->view().pendingPosts == 0 && c->view().status != BoardStatus::Offline; }));
  EXPECT_EQ(stored(), 1u);
  // The fake service numbers players from 1, so the only one registered here is player 1.
  EXPECT_EQ(service.with([](FakeScores& s) { return s.players[1].best; }), 5);
  EXPECT_EQ(main.ranElsewhere, 0);
}

TEST_F(LeaderboardClientThreads, ALostReplyIsRetriedWithTheSamePostIdAndStoredOnce) {
  auto c = client();
  registerAs(*c, "Birch");
  // The service stores the score and then gives no answer, which to the client looks the same as a
  // post that never arrived.
  service.with([](FakeScores& s) { return s.loseNextPostReply = true; });
  c->scoreReached(10);
  ASSERT_TRUE(main.until([&] {
    return service.with([](FakeScores& s) { return s.postIdsReceived.size(); }) == 2 && c->view().pendingPosts == 0;
  }));
  const auto ids = service.with([](FakeScores& s) { return s.postIdsReceived; });
  ASSERT_EQ(ids.size(), 2u);
  // The repeated id is what lets the service recognise the second delivery: two posts received,
  // one stored.
  EXPECT_EQ(ids[0], ids[1]);
  EXPECT_EQ(stored(), 1u);
}

TEST_F(LeaderboardClientThreads, OutboxKeepsScoresAndIdentityAcrossARestart) {
  {
    auto c = client();
    registerAs(*c, "Cedar");
    service.with([](FakeScores& s) { return s.up = false; });
    c->scoreReached(15);
    ASSERT_TRUE(main.until([&] { return c->view().pendingPosts == 1; }));
  }  // the game closes with the score undelivered
  service.with([](FakeScores& s) { return s.up = true; });
  auto again = client();
  again->scoreReached(15);  // the same value seen again at start-up: not a second post
  ASSERT_TRUE(main.until([&] { return stored() == 1 && again->view().pendingPosts == 0 && again->view().playerId == 1; }));
  // Gives a wrong second post time to arrive before the count is checked again.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(stored(), 1u);
  EXPECT_EQ(again->view().playerId, 1);
  EXPECT_EQ(again->view().playerName, "Cedar");
  EXPECT_EQ(service.with([](FakeScores& s) { return s.players.size(); }), 1u);  // no second registration
}

TEST_F(LeaderboardClientThreads, OnlyRisesArePostedAndTheBoardShowsThePlayer) {
  auto c = client();
  registerAs(*c, "Dogwood");
  // Only a value above the highest so far is posted: 5 and 10 go out, while the repeated 5, the
  // later 5 and the 0 don't.
  for (int v : {5, 5, 10, 5, 0}) c->scoreReached(v);
  c->refresh();
  ASSERT_TRUE(main.until([&] { return c->view().status == BoardStatus::Online && !c->view().top.empty() &&
                                      c->view().top[0].score == 10 && c->view().pendingPosts == 0; }));
  EXPECT_EQ(stored(), 2u);  // 5 and 10
  // The fake service reports nobody above or below, so the player's own row is the only one.
  ASSERT_EQ(c->view().around.size(), 1u);
  EXPECT_EQ(c->view().around[0].playerId, c->view().playerId);
}

TEST_F(LeaderboardClientThreads, ATakenNameIsReportedAndAnotherCanBeChosen) {
  // Seeds a player who already holds the name. The trailing 0 only gives the lambda a simple value
  // to return.
  service.with([](FakeScores& s) { return s.players[1] = {"Ember", "x", 5}, 0; });
  auto c = client();
  c->chooseName("Ember");
  ASSERT_TRUE(main.until([&] { return !c->view().nameError.empty(); }));
  EXPECT_EQ(c->view().nameError, "That name is taken");
  EXPECT_EQ(c->view().playerId, 0);
  registerAs(*c, "Ember2");
  EXPECT_TRUE(c->view().nameError.empty());
}

TEST_F(LeaderboardClientThreads, ACorruptOutboxIsSetAsideAndTheClientStartsAfresh) {
  // The temporary stream is closed at the end of this statement, so the broken text is on disk
  // before the client opens the file.
  std::ofstream(outbox) << "{not json";
  // Has to exist before the client does, or the message logged while the outbox is read could be
  // missed.
  ew::LogCapture log;
  auto c = client();
  ASSERT_TRUE(main.until([&] { return c->view().needsName; }));
  EXPECT_TRUE(std::filesystem::exists(outbox.string() + ".corrupt-1"));
  EXPECT_TRUE(log.contains("Leaderboard: the outbox file was unreadable and was set aside"));
  registerAs(*c, "Fresh");
  // Checked after registering, when the new outbox has been written with the player's token in it.
  EXPECT_EQ((std::filesystem::status(outbox).permissions() & std::filesystem::perms::others_read),
            std::filesystem::perms::none);  // holds the token: private
}

// A view the worker made before it saw the chosen name must not ask for a name again.
TEST_F(LeaderboardClientThreads, ViewsFromBeforeAChosenNameDoNotAskForOneAgain) {
  // Set without the lock because no client, and so no worker, exists yet.
  service.up = false;
  auto c = client();
  c->refresh();  // the worker keeps retrying and publishing views that ask for a name
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // Counts the waiting calls without running them, so views made before the name was chosen stay
  // in the queue for the loop at the end.
  auto queued = [&] {
    std::lock_guard lock(main.mutex);
    return main.calls.size();
  };
  while (queued() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_GE(queued(), 2u) << "waited 60 s for two views from the retrying worker";
  c->chooseName("Patient");
  // Checked before anything is drained: chooseName() must change the view at once, without waiting
  // for the worker.
  EXPECT_FALSE(c->view().needsName);
  EXPECT_TRUE(c->view().joining);
  // Fifty rounds of 2 ms last at least 100 ms, longer than the 80 ms retry limit, so newly made
  // views can arrive as well as the old ones.
  for (int i = 0; i < 50; ++i) {  // every view delivered from now on, stale or fresh
    main.drain();
    EXPECT_FALSE(c->view().needsName);
    std::this_thread::sleep_for(2ms);
  }
}

TEST(LeaderboardThreads, WithoutAServiceTheClientSaysSoAndSendsNothing) {
  MainQueue main;
  // A null transport stands for no configured service; scores and refreshes are still accepted.
  LeaderboardClient c({}, nullptr, main.poster());
  c.scoreReached(5);
  c.refresh();
  main.drain();
  EXPECT_EQ(c.view().status, BoardStatus::NotConfigured);
}

}  // namespace
}  // namespace emberwing::test
