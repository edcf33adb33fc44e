// The rewarded video through the simulated network: one arming pays 100 coins once whatever order
// the network's events come in, and from however many threads; the six handlers log each event
// once; a failed load waits for the next request. Events come from other threads, so these run
// under ThreadSanitizer too.
#include "ads_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "app/autopilot/Autopilot.h"

namespace emberwing {
namespace {

using platform::ads::kRewardedCloseButton;
using platform::ads::SimAdOverlay;

constexpr char kBase[] = "fill=1,latency=0.3,video=1,seed=11";
constexpr char kRewardedLine[] = "HandleRewardBasedVideoRewarded event received for ";
constexpr char kClosedLine[] = "HandleRewardBasedVideoClosed event received";

class ThreadsAdsReward : public test::AdsGame {
 protected:
  // A manager whose rewarded video has loaded.
  AdsManager& loadedVideo(const std::string& settings = kBase) {
    installAds(settings);
    AdsManager& m = managerInEmptyScene();
    m.RequestRewardBasedVideo("test-rewarded");
    EXPECT_TRUE(runUntil([&] { return m.rewardBasedVideo->IsLoaded(); }, kFps));
    return m;
  }
  SimAdOverlay* video() const {
    auto all = engine->findAll<SimAdOverlay>();
    return all.empty() ? nullptr : all.front();
  }
  // Shows the video, lets it run to its end or not, presses its close button and waits until
  // the closed event has been handled.
  void watch(AdsManager& m, bool toTheEnd) {
    const size_t closedBefore = log.count(kClosedLine);
    m.ShowRewardBasedVideo();
    ASSERT_NE(video(), nullptr);
    if (toTheEnd) ASSERT_TRUE(runUntil([&] { return video()->watched(); }, 2 * kFps));
    else engine->runFrames(10);
    closeButton(kRewardedCloseButton)->click();
    ASSERT_TRUE(runUntil([&] { return log.count(kClosedLine) > closedBefore; }, 10));
    engine->runFrames(2);  // a reward raised after the close arrives too
  }
  // Index of the first recorded line containing `text`, or -1.
  int lineOf(const std::string& text) const {
    const auto lines = log.lines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(text) != std::string::npos) return int(i);
    return -1;
  }
};

TEST_F(ThreadsAdsReward, OneArmingPaysOnceInEveryEventOrder) {
  struct Case {
    const char* order;
    bool watched;
    int coins;      // balance after the video, from 0
    int marker;     // "rewardd" after
    bool rewardFirst;  // the rewarded line comes before the closed line
  };
  const Case cases[] = {
      {"reward-before-close", true, 100, 0, true},
      {"reward-after-close", true, 100, 0, false},
      {"reward-before-close", false, 0, 100, false},
      {"reward-after-close", false, 0, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order) + (c.watched ? " watched" : " closed early"));
    TearDown();
    SetUp();
    log.clear();
    setPrefInt(*engine, prefkey::totalscore, 0);  // the store outlives the engine between cases
    setPrefInt(*engine, prefkey::rewardd, 0);
    AdsManager& m = loadedVideo(std::string(kBase) + ",order=" + c.order);
    arm();
    watch(m, c.watched);
    EXPECT_EQ(coins(), c.coins);
    EXPECT_EQ(marker(), c.marker);
    EXPECT_EQ(log.count(kRewardedLine), c.watched ? 1u : 0u);
    EXPECT_EQ(log.count(kClosedLine), 1u);
    if (c.watched) {
      EXPECT_EQ(lineOf(kRewardedLine) < lineOf(kClosedLine), c.rewardFirst);
    }
    // Reward twice: the network repeats its rewarded event later, from another thread.
    std::thread([&] { m.rewardBasedVideo->OnAdRewarded.raise({"coins", 100.0}); }).join();
    engine->runFrames(2);
    // Watched: the repeat finds the marker cleared. Closed early: the marker was still armed.
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(marker(), 0);
  }
}

TEST_F(ThreadsAdsReward, RewardsAndClosesFromManyThreadsAtOncePayExactlyOnce) {
  loadedVideo();
  arm();
  setPrefInt(*engine, prefkey::totalscore, 250);
  constexpr int kThreads = 8, kEach = 40;
  // The network's object, as its threads hold it (the manager's own fields are main-thread only).
  platform::ads::RewardBasedVideoAd& network = ads->mobile().rewardBasedVideo();
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i) {
        network.OnAdRewarded.raise({"coins", 100.0});
        if ((i + t) % 2 == 0) network.OnAdClosed.raise({});
      }
    });
  go = true;
  const size_t expected = size_t(kThreads * kEach);
  // Frames run while events arrive; 60 s at most, for a busy machine under a sanitizer.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (log.count(kRewardedLine) < expected && std::chrono::steady_clock::now() < deadline) engine->runFrame();
  for (auto& t : threads) t.join();
  engine->runFrames(2);
  EXPECT_EQ(log.count(kRewardedLine), expected) << "rewards not logged after 60 s of frames";
  EXPECT_EQ(log.count(kClosedLine), expected / 2);
  EXPECT_EQ(coins(), 350);
  EXPECT_EQ(marker(), 0);
}

// Near the largest balance the store keeps, a payout stops there instead of wrapping round.
TEST_F(ThreadsAdsReward, APayoutAtTheTopOfTheBalanceStopsAtTheLargestValue) {
  AdsManager& m = loadedVideo();
  setPrefInt(*engine, prefkey::totalscore, 2147483600);
  arm();
  watch(m, true);
  EXPECT_EQ(coins(), 2147483647);
  EXPECT_EQ(marker(), 0);
}

TEST_F(ThreadsAdsReward, AnUnarmedRewardPaysNothingButIsLoggedAndSaved) {
  AdsManager& m = loadedVideo();
  setPrefInt(*engine, prefkey::totalscore, 40);
  watch(m, true);
  EXPECT_EQ(coins(), 40);
  EXPECT_EQ(marker(), 0);
  EXPECT_EQ(log.count("HandleRewardBasedVideoRewarded event received for 100 coins"), 1u);
}

TEST_F(ThreadsAdsReward, ThePaymentIsSavedInTheStepThatMakesIt) {
  AdsManager& m = loadedVideo("fill=1,latency=0.3,video=1,seed=11,order=reward-after-close");
  arm();
  m.ShowRewardBasedVideo();
  ASSERT_TRUE(runUntil([&] { return video() && video()->watched(); }, 2 * kFps));
  closeButton(kRewardedCloseButton)->click();
  // Right after the posted step (where the handlers run), before the frame's own save.
  bool paidAndSaved = false;
  engine->phaseObserver = [&](const char* phase) {
    if (std::string(phase) == "fixed" && coins() == 100) paidAndSaved = paidAndSaved || !prefs.dirty();
  };
  ASSERT_TRUE(runUntil([&] { return coins() == 100; }, 10));
  engine->phaseObserver = nullptr;
  EXPECT_TRUE(paidAndSaved) << "the new balance reached the store's save in the same step";
}

TEST_F(ThreadsAdsReward, EveryEventOfSeveralVideosReachesEachHandlerOnceAndEachCloseRequestsTheNext) {
  AdsManager& m = loadedVideo();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(runUntil([&] { return m.rewardBasedVideo->IsLoaded(); }, kFps)) << "video " << i;
    watch(m, true);
  }
  ASSERT_TRUE(runUntil([&] { return m.rewardBasedVideo->IsLoaded(); }, kFps));
  EXPECT_EQ(log.count("HandleRewardBasedVideoLoaded event received."), 4u);  // first load + one per close
  EXPECT_EQ(log.count("HandleRewardBasedVideoOpened event received"), 3u);
  EXPECT_EQ(log.count("HandleRewardBasedVideoStarted event received"), 3u);
  EXPECT_EQ(log.count(kRewardedLine), 3u);
  EXPECT_EQ(log.count(kClosedLine), 3u);
  EXPECT_EQ(m.rewardedVideosShown(), 3);
  EXPECT_EQ(m.rewardedVideoID, "test-rewarded");
}

TEST_F(ThreadsAdsReward, AFailedLoadLogsTheMessageAndWaitsForTheNextRequest) {
  installAds("fill=0,latency=0.3,seed=11");
  AdsManager& m = managerInEmptyScene();
  m.RequestRewardBasedVideo("test-rewarded");
  const std::string failed = "HandleRewardBasedVideoFailedToLoad event received with message: No fill";
  ASSERT_TRUE(runUntil([&] { return log.count(failed) == 1; }, kFps));
  runSeconds(3.0);
  EXPECT_EQ(log.count(failed), 1u) << "no retry by itself";
  arm();
  m.ShowRewardBasedVideo();
  EXPECT_TRUE(log.contains("Reward based video ad is not ready yet."));
  ASSERT_TRUE(runUntil([&] { return log.count(failed) == 2; }, kFps)) << "the show asked again";
  EXPECT_EQ(marker(), 100) << "still armed";
  EXPECT_EQ(overlaysOnScreen(), 0u);
}

TEST_F(ThreadsAdsReward, AShowBeforeAnyRequestDoesNothing) {
  installAds(kBase);
  AdsManager& m = managerInEmptyScene();
  m.ShowRewardBasedVideo();
  runSeconds(1.0);
  EXPECT_EQ(m.rewardBasedVideo, nullptr);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ThreadsAdsReward, TheRewardAmountIsLoggedInItsShortestForm) {
  AdsManager& m = loadedVideo();
  m.rewardBasedVideo->OnAdRewarded.raise({"coins", 10.0});
  m.rewardBasedVideo->OnAdRewarded.raise({"gems", 2.5});
  engine->runFrame();
  EXPECT_TRUE(log.contains("HandleRewardBasedVideoRewarded event received for 10 coins"));
  EXPECT_TRUE(log.contains("HandleRewardBasedVideoRewarded event received for 2.5 gems"));
  EXPECT_EQ(m.lastLogs().back(), "HandleRewardBasedVideoRewarded event received for 2.5 gems");
}

TEST_F(ThreadsAdsReward, AnAutoClosedVideoIsWatchedToItsEndAndPays) {
  AdsManager& m = loadedVideo("fill=1,latency=0.3,video=1,autoclose=0.2,seed=11");
  arm();
  m.ShowRewardBasedVideo();
  ASSERT_TRUE(runUntil([&] { return log.contains(kClosedLine); }, 2 * kFps));
  engine->runFrames(2);
  EXPECT_EQ(coins(), 100);
}

TEST_F(ThreadsAdsReward, TheAutopilotClosesAWatchedVideoLikeAPlayerAndIsPaid) {
  AdsManager& m = loadedVideo();
  extra = std::make_unique<Autopilot>(*engine);
  arm();
  m.ShowRewardBasedVideo();
  ASSERT_TRUE(runUntil([&] { return overlaysOnScreen() == 0; }, 3 * kFps));
  engine->runFrames(2);
  EXPECT_EQ(coins(), 100);
}

}  // namespace
}  // namespace emberwing
