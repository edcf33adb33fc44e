// The interstitial cycle through the simulated network: show-when-loaded, its cancel, the plain
// show that only starts a load, and the reload after every close. The network's events come from
// its own thread, so these run under ThreadSanitizer too.
#include "ads_fixture.h"

namespace emberwing {
namespace {

using platform::ads::kInterstitialCloseButton;

constexpr char kInterstitialSettings[] = "fill=1,latency=0.5,closedelay=0.5,seed=3";
// 60 frames at 60 fps are one second, which leaves a quarter of a second over the longest load.
constexpr int kLoadFrames = 60;  // a load takes at most 0.75 s

class ThreadsAdsInterstitial : public test::AdsGame {
 protected:
  // Networks are installed before the manager asks for its interstitial. The load is only started,
  // so a test can act while it is still pending.
  AdsManager& startLoading(const std::string& settings = kInterstitialSettings) {
    installAds(settings);
    AdsManager& m = managerInEmptyScene();
    m.initAdmobInterstitial("test-interstitial");
    return m;
  }
  // The interstitial pointer stays null without networks, hence the check before asking it.
  bool loaded(AdsManager& m) const { return m.interstitial && m.interstitial->IsLoaded(); }
  // The button may be missing or not yet live while the close delay runs, so this waits up to a
  // second of frames before clicking. A failed assertion leaves just this helper, which keeps the
  // click from going through a null pointer.
  void closeTheInterstitial() {
    ASSERT_TRUE(runUntil([&] {
      ew::Button* b = closeButton(kInterstitialCloseButton);
      return b && b->live();
    }, kFps));
    closeButton(kInterstitialCloseButton)->click();
  }
};

TEST_F(ThreadsAdsInterstitial, AShowAskedBeforeTheLoadHappensOnceAndTheReloadShowsNothingByItself) {
  AdsManager& m = startLoading();
  m.ShowInterstitail();
  m.ShowInterstitail();  // asked twice while loading: still one loaded event, one interstitial
  EXPECT_TRUE(m.showAdmobInsterstitial);
  ASSERT_TRUE(runUntil([&] { return overlaysOnScreen() == 1; }, kLoadFrames));
  // Showing lowers the flag; if it stayed up, the reload after the close would show a second
  // interstitial.
  EXPECT_FALSE(m.showAdmobInsterstitial);
  EXPECT_EQ(m.interstitialsShown(), 1);

  closeTheInterstitial();
  // The closed event comes from the network's thread and is handled in a later frame, so a few
  // frames are allowed for it.
  ASSERT_TRUE(runUntil([&] { return log.contains("interstitial closed."); }, 5));
  ASSERT_TRUE(runUntil([&] { return loaded(m); }, kLoadFrames)) << "a close starts the next load";
  runSeconds(1.0);
  EXPECT_EQ(m.interstitialsShown(), 1);
  EXPECT_EQ(overlaysOnScreen(), 0u);
  EXPECT_EQ(log.count("interstitial closed."), 1u);
}

TEST_F(ThreadsAdsInterstitial, ALoadedEventRepeatedFromAnotherThreadShowsNoSecondInterstitial) {
  AdsManager& m = startLoading();
  m.ShowInterstitail();
  ASSERT_TRUE(runUntil([&] { return overlaysOnScreen() == 1; }, kLoadFrames));
  closeTheInterstitial();
  ASSERT_TRUE(runUntil([&] { return loaded(m); }, kLoadFrames));
  // Joining before any frame runs means both extra events are already raised when the frames below
  // handle them. The flag went down with the first show, so neither may show anything, although an
  // interstitial is loaded.
  std::thread([&] {
    m.interstitial->OnAdLoaded.raise({});
    m.interstitial->OnAdLoaded.raise({});
  }).join();
  runSeconds(0.5);
  EXPECT_EQ(m.interstitialsShown(), 1);
  EXPECT_EQ(overlaysOnScreen(), 0u);
}

// Hiding lowers the flag but leaves the load running: the ad still becomes loaded, and nothing
// shows it.
TEST_F(ThreadsAdsInterstitial, AHideBeforeTheLoadCancelsTheShow) {
  AdsManager& m = startLoading();
  m.ShowInterstitail();
  m.HideAdmobInterstitial();
  EXPECT_FALSE(m.showAdmobInsterstitial);
  ASSERT_TRUE(runUntil([&] { return loaded(m); }, kLoadFrames));
  runSeconds(0.5);
  EXPECT_EQ(overlaysOnScreen(), 0u);
  EXPECT_EQ(m.interstitialsShown(), 0);
}

// Unlike ShowInterstitail, this call does not raise the flag, so a request made too early is
// forgotten instead of being kept for the load.
TEST_F(ThreadsAdsInterstitial, ShowAdmobVexaWithNothingLoadedShowsNothingLaterButAtOnceWhenLoaded) {
  AdsManager& m = startLoading();
  m.ShowAdmobVexa();
  EXPECT_FALSE(m.showAdmobInsterstitial);
  ASSERT_TRUE(runUntil([&] { return loaded(m); }, kLoadFrames));
  runSeconds(0.5);
  EXPECT_EQ(overlaysOnScreen(), 0u);
  m.ShowAdmobVexa();
  engine->runFrame();
  EXPECT_EQ(overlaysOnScreen(), 1u);
  EXPECT_EQ(m.interstitialsShown(), 1);
}

TEST_F(ThreadsAdsInterstitial, ShowAdmobVexaAfterAnEarlierShowInterstitailStillShowsOnLoad) {
  AdsManager& m = startLoading();
  m.ShowInterstitail();
  m.ShowAdmobVexa();  // leaves the raised flag as it is
  EXPECT_TRUE(m.showAdmobInsterstitial);
  EXPECT_TRUE(runUntil([&] { return overlaysOnScreen() == 1; }, kLoadFrames));
}

TEST_F(ThreadsAdsInterstitial, AFailedLoadIsNotRetriedUntilTheNextRequest) {
  AdsManager& m = startLoading("fill=0,latency=0.5,seed=3");
  // With fill=0 the load fails; one second is longer than a load can take, so the failure has been
  // handled by the checks below.
  runSeconds(1.0);
  EXPECT_FALSE(loaded(m));
  EXPECT_EQ(ads->queued(), 0u) << "nothing pending after the failed load";
  m.ShowAdmobVexa();
  EXPECT_EQ(ads->queued(), 1u) << "the request starts one load";
}

// InitVexaadd is not called here, so the video cannot be ready and the call must raise the
// interstitial's flag instead.
TEST_F(ThreadsAdsInterstitial, ShowVexaAdmobFallsBackToTheInterstitialWhenTheVideoIsNotReady) {
  AdsManager& m = startLoading();
  m.showVexaAdmob();  // the video network was never initialised
  EXPECT_TRUE(m.showAdmobInsterstitial);
  EXPECT_TRUE(runUntil([&] { return overlaysOnScreen() == 1; }, kLoadFrames));
  EXPECT_EQ(m.vexaVideosShown(), 0);
}

TEST_F(ThreadsAdsInterstitial, APausedGameDoesNotStopTheAdFromBeingClosed) {
  AdsManager& m = startLoading();
  // A time scale of 0 must not stop the network's clock, or the load would not finish and the
  // close button would not become live.
  engine->setTimeScale(0.f);  // the pause panel asks for an interstitial with the game stopped
  m.ShowInterstitail();
  ASSERT_TRUE(runUntil([&] { return overlaysOnScreen() == 1; }, kLoadFrames));
  closeTheInterstitial();
  EXPECT_TRUE(runUntil([&] { return log.contains("interstitial closed."); }, 5));
}

TEST_F(ThreadsAdsInterstitial, UnattendedRunsCloseTheAdsByThemselves) {
  AdsManager& m = startLoading("fill=1,latency=0.5,closedelay=0.5,autoclose=0.5,seed=3");
  m.ShowInterstitail();
  ASSERT_TRUE(runUntil([&] { return overlaysOnScreen() == 1; }, kLoadFrames));
  // Nothing clicks here. The 65 frames cover the half-second close delay, the half-second
  // autoclose and five more for the closed event to arrive.
  EXPECT_TRUE(runUntil([&] { return log.contains("interstitial closed."); }, kFps + 5));
  EXPECT_EQ(overlaysOnScreen(), 0u);
}

// Leaves out installAds, so the manager has no networks to call. Each request and show must return
// quietly, and the ad fields must still be unset after half a second of frames.
TEST_F(ThreadsAdsInterstitial, WithoutNetworksEveryCallDoesNothing) {
  AdsManager& m = managerInEmptyScene();
  m.initAdmobInterstitial("x");
  m.initAdmobBannerTopLeft("x");
  m.ShowInterstitail();
  m.ShowAdmobVexa();
  m.showBannerTopLeft();
  m.InitVexaadd("x");
  m.showVexaAdmob();
  m.RequestRewardBasedVideo("x");
  m.ShowRewardBasedVideo();
  runSeconds(0.5);
  EXPECT_EQ(m.interstitial, nullptr);
  EXPECT_FALSE(m.bannerViewtopLeft);
  EXPECT_EQ(m.rewardBasedVideo, nullptr);
  EXPECT_EQ(overlaysOnScreen(), 0u);
}

}  // namespace
}  // namespace emberwing
