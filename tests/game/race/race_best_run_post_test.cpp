// A race kept as the new best of its layout and dragon goes to the online board as the player's
// run on the level: the very record kept in the best times, posted once. A whole race on the
// autopilot, the board's service a fake on loopback.
// (Suite names carry "Threads": the ThreadSanitizer pass runs them.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/autopilot/Autopilot.h"
#include "game/e2e_harness.h"
#include "game/frames_until.h"
#include "game/leaderboard/runs_fake_server.h"
#include "leaderboard/HttpTransport.h"
#include "leaderboard/Leaderboard.h"
#include "race/BestKeeper.h"
#include "race/BestTimes.h"
#include "race/RaceTimer.h"

namespace emberwing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class BestRunPostThreads : public test::HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    fs::create_directories(dir);
    store = std::make_unique<ew::PrefStore>(dir / "prefs.json");  // best times live beside it
    engine->setPrefs(store.get());
    LeaderboardClient::Settings s;
    s.outboxFile = dir / "leaderboard.json";
    s.firstRetry = 20ms;
    s.maxRetry = 40ms;
    board = std::make_unique<Leaderboard>(*engine, std::make_unique<HttpTransport>(service.url()), s);
  }
  void TearDown() override {
    engine->openEmptyScene();
    board.reset();
    HeadlessGame::TearDown();
    store.reset();
    fs::remove_all(dir);
  }
  // Runs frames until `done`, 60 s of wall time at most (the client's worker delivers meanwhile).
  template <class Pred>
  bool framesUntil(Pred done) {
    return test::framesUntil(*engine, done, 60s);
  }

  fs::path dir = fs::temp_directory_path() / ("emberwing-bestpost-" + std::to_string(::getpid()));
  std::unique_ptr<ew::PrefStore> store;
  test::RunsFakeServer service;
  std::unique_ptr<Leaderboard> board;
};

TEST_F(BestRunPostThreads, ANewBestIsPostedOnceAsTheRecordKept) {
  board->client().chooseName("Pilot");
  ASSERT_TRUE(framesUntil([&] { return board->client().view().playerId != 0; }));
  extra = std::make_unique<Autopilot>(*engine, Autopilot::Options{});
  openGamePlay(2);
  const RaceTimer* timer = engine->findFirst<RaceTimer>();
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(runUntil([&] { return timer->times().finished; }, 60 * 200)) << timer->dump().dump();
  ASSERT_TRUE(timer->times().newBest) << "the first race of a layout and dragon is its best";
  // The record is written on the best times' worker and handed to the board after it. Headless
  // frames outrun the disk and the network, and the completion points of two game seconds later
  // would reach the board first, whose refresh this fake answers as if the player were gone: the
  // write is let finish, and the post reach the service, before the game goes on, as two seconds
  // of a player's time would.
  BestKeeper::of(*engine).finish();
  EXPECT_FALSE(timer->times().keeping);
  ASSERT_TRUE(service.waitForRuns(1, 60s)) << "no run reached the service";
  engine->runFrames(120);  // the dragon glides on; nothing more is sent
  const auto runs = service.runs();
  ASSERT_EQ(runs.size(), 1u);
  std::ifstream kept(BestTimes(dir / BestTimes::kFolderName).fileFor(layoutOfLevel(2), 1), std::ios::binary);
  EXPECT_EQ(runs[0].record, std::string(std::istreambuf_iterator<char>(kept), {}));
  RaceRecord posted;
  ASSERT_EQ(RaceRecord::parse(runs[0].record, posted), "");
  EXPECT_EQ(posted.header.level, 2);
  EXPECT_EQ(posted.header.timeMs, timer->times().timeMs);
}

}  // namespace
}  // namespace emberwing
