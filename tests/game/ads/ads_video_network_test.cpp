// The video network's rewarded show: its result decides payment and the scene reload.
#include "ads_fixture.h"

namespace emberwing {
namespace {

using platform::ads::kVideoCloseButton;
using platform::ads::SimAdOverlay;

// Runs the video network's rewarded and plain shows in a scene of its own and checks coins, the
// reward marker, log lines and reloads. readyVideo takes the steps in order: install the networks,
// open the room, initialise the video, then wait until it is ready to show. The room's build
// function raises builds, so 1 means the scene was only opened and 2 means it was loaded again.
class ThreadsAdsVideo : public test::AdsGame {
 protected:
  // A scene of its own holding the manager; counts its builds to see reloads.
  void openRoom() {
    engine->addScene({"AdsRoom", [this](ew::Scene& s) {
                        ++builds;
                        s.create("AdsManager").add<AdsManager>();
                      }, {}});
    engine->openScene(engine->buildIndexOf("AdsRoom"));
  }
  AdsManager& readyVideo(const std::string& settings) {
    installAds(settings);
    openRoom();
    AdsManager& m = *manager();
    m.InitVexaadd("test-game");
    // An ASSERT macro returns void and cannot be used in a function that returns a reference, so a
    // video that never gets ready is recorded as a failure and the test goes on.
    EXPECT_TRUE(runUntil([&] { return ads->video().isReady(); }, kFps));
    return m;
  }
  int builds = 0;
};

TEST_F(ThreadsAdsVideo, TheResultDecidesPaymentAndReload) {
  struct Case {
    const char* name;
    const char* settings;
    bool armed;
    bool watchToTheEnd;
    int coins;
    int marker;
    bool reloads;
    const char* lastLine;
  };
  // With the marker armed at 100, a finished video pays 100 coins and clears it. Unarmed, the same
  // result pays 0 yet still reloads; Skipped and Failed pay nothing, keep the 100 and do not
  // reload.
  const Case cases[] = {
      {"Finished", "fill=1,latency=0.3,video=1", true, true, 100, 0, true, "Watched full Video . Result was :: Finished"},
      {"Finished", "fill=1,latency=0.3,video=1", false, true, 0, 0, true, "Watched full Video . Result was :: Finished"},
      {"Skipped", "fill=1,latency=0.3,video=1", true, false, 0, 100, false, "No award given. Result was :: Skipped"},
      {"Failed", "fill=1,latency=0.3,video=1,vfail=1", true, false, 0, 100, false, "No award given. Result was :: Failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.armed ? " armed" : " unarmed"));
    // The framework sets the fixture up once per test, not per case, so each case rebuilds it by
    // hand. builds belongs to this class and needs its own reset.
    TearDown();
    SetUp();
    log.clear();
    builds = 0;
    setPrefInt(*engine, prefkey::totalscore, 0);
    setPrefInt(*engine, prefkey::rewardd, c.armed ? 100 : 0);
    AdsManager& m = readyVideo(c.settings);
    m.ShowRewardedVexaADS();
    if (SimAdOverlay* v = engine->findFirst<SimAdOverlay>()) {
      if (c.watchToTheEnd) {
        ASSERT_TRUE(runUntil([&] { return v->watched(); }, 2 * kFps));
      }
      closeButton(kVideoCloseButton)->click();
    }
    ASSERT_TRUE(runUntil([&] { return log.contains(c.lastLine); }, kFps));
    engine->runFrames(5);  // an asynchronous reload completes within a few frames
    EXPECT_EQ(log.count(c.name), 1u + 1u) << "the result's name, then the line naming it";
    EXPECT_EQ(coins(), c.coins);
    EXPECT_EQ(marker(), c.marker);
    EXPECT_EQ(builds, c.reloads ? 2 : 1);
    EXPECT_EQ(engine->activeScene()->name(), "AdsRoom");
  }
}

TEST_F(ThreadsAdsVideo, NotReadyLogsOnlyFromTheDirectShow) {
  installAds("fill=0,latency=0.3");
  openRoom();
  AdsManager& m = *manager();
  m.InitVexaadd("test-game");
  runSeconds(1.0);
  m.showRewardedVexa();
  // Checked between the two calls, so the single line expected next can come only from
  // ShowRewardedVexaADS.
  EXPECT_TRUE(log.lines().empty());
  m.ShowRewardedVexaADS();
  EXPECT_EQ(log.lines(), std::vector<std::string>{"VexaAD Failed to Fetch"});
  m.ShowVexaADS();
  m.showVexa();
  EXPECT_EQ(m.vexaVideosShown(), 0);
}

TEST_F(ThreadsAdsVideo, ThePlainShowPlaysTheVideoWithoutAResultAndInitialisesOnce) {
  AdsManager& m = readyVideo("fill=1,latency=0.3,video=1");
  m.InitVexaadd("another-id");  // already initialised: nothing
  m.showVexa();
  EXPECT_EQ(m.vexaVideosShown(), 1);
  ASSERT_NE(closeButton(kVideoCloseButton), nullptr);
  closeButton(kVideoCloseButton)->click();
  engine->runFrames(5);
  EXPECT_TRUE(log.lines().empty()) << "no result handling for the plain show";
  EXPECT_EQ(builds, 1);
}

}  // namespace
}  // namespace emberwing
