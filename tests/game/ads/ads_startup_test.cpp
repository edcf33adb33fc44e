// The ad bootstrap in the start-up scene: one set of ad objects per run, the start-up banner
// layout half a second later, and a game that is always unpaused on entering the scene.
#include "ads_fixture.h"

#include <nlohmann/json.hpp>

#include "ads/AdsDump.h"
#include "ads/adInitialize.h"

namespace emberwing {
namespace {

// Opens the start-up scene against simulated ad networks and compares the ad objects before and
// after the delayed layout, a second visit, a later scene and a copy of the manager. Networks must
// be installed before the scene opens, because the ad objects are built while it is entered. The
// tests then read the outcome from the manager's fields, its dump and the fixture's log.
constexpr char kStartupSettings[] = "fill=1,latency=0.2,seed=9";

class AdsStartup : public test::AdsGame {
 protected:
  // Counts the direct children of AdLayer whose names start with AdBanner; rfind at position 0 can
  // match only at the start. The break ends the loop after one pass, so it acts as a null check
  // and a missing layer gives 0.
  size_t placeholders() const {
    size_t n = 0;
    for (ew::SceneObject* o = engine->persistentScene().find("AdLayer"); o;) {
      for (auto& c : o->children()) n += c->name().rfind("AdBanner", 0) == 0;
      break;
    }
    return n;
  }
};

TEST_F(AdsStartup, TheBootstrapCreatesEveryAdObjectAndAppliesTheLayoutHalfASecondLater) {
  installAds(kStartupSettings);
  engine->openScene(scene::StartupIndex);
  AdsManager* m = manager();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(gameState.adInitialize.initializeOnce);
  EXPECT_EQ(placeholders(), 7u);
  EXPECT_NE(m->interstitial, nullptr);
  EXPECT_NE(m->rewardBasedVideo, nullptr);
  EXPECT_EQ(m->rewardedVideoID, "emberwing-rewarded");
  EXPECT_TRUE(ads->video().isInitialized());

  const nlohmann::json before = m->dump()["slots"];
  for (auto& [name, value] : before.items()) EXPECT_EQ(value, name == "generic" ? "none" : "hidden") << name;
  // Stops two frames short of half a second; the four frames run next end two past it, so the
  // layout must fall inside that window.
  engine->runFrames(kFps / 2 - 2);
  EXPECT_EQ(m->dump()["slots"]["topLeft"], "hidden") << "not before 0.5 s";
  engine->runFrames(4);
  const nlohmann::json after = m->dump()["slots"];
  const nlohmann::json expected = {{"topLeft", "shown"},     {"topRight", "shown"},     {"medium", "shown"},
                                   {"bottomRight", "shown"}, {"bottomCentre", "hidden"}, {"bottomLeft", "hidden"},
                                   {"topCentre", "hidden"},  {"generic", "none"}};
  EXPECT_EQ(after, expected);
}

TEST_F(AdsStartup, EnteringTheStartupSceneAgainOnlyUnpauses) {
  installAds(kStartupSettings);
  engine->openScene(scene::StartupIndex);
  AdsManager* first = manager();
  ASSERT_NE(first, nullptr);
  // The first video load has to be logged before the second visit, or the count of 1 at the end
  // could not tell a repeated request from a late first one.
  ASSERT_TRUE(runUntil([&] { return log.contains("HandleRewardBasedVideoLoaded event received."); }, kFps));
  const auto topLeft = first->bannerViewtopLeft.view;
  const auto interstitial = first->interstitial;

  engine->setTimeScale(0.f);
  engine->openScene(scene::StartupIndex);
  EXPECT_EQ(engine->time().timeScale, 1.f);
  // A whole second outlasts both the 0.5 s layout delay and the 0.2 s latency, so a second set of
  // ad objects or a second load would show by now.
  engine->runFrames(kFps);
  EXPECT_EQ(manager(), first);
  EXPECT_EQ(engine->findAll<AdsManager>().size(), 1u) << "the start-up scene's new manager destroyed itself";
  EXPECT_EQ(first->bannerViewtopLeft.view, topLeft);
  EXPECT_EQ(first->interstitial, interstitial);
  EXPECT_EQ(placeholders(), 7u);
  EXPECT_EQ(log.count("HandleRewardBasedVideoLoaded event received."), 1u) << "no second request";
}

TEST_F(AdsStartup, TheManagerSurvivesSceneLoadsAndALaterCopyDestroysItsOwnObject) {
  installAds(kStartupSettings);
  engine->openScene(scene::StartupIndex);
  AdsManager* first = manager();
  engine->openEmptyScene("Later");
  ew::SceneObject& copy = engine->create("AnotherManager");
  copy.add<AdsManager>();
  // No frame runs between add and this check, so the copy has to mark its object destroyed while
  // it is being added.
  EXPECT_TRUE(copy.destroyed());
  EXPECT_EQ(manager(), first);
  EXPECT_TRUE(first->bannerViewmedium);
}

TEST_F(AdsStartup, WithoutNetworksTheStartupSceneRunsAndCreatesNothing) {
  engine->openScene(scene::StartupIndex);
  engine->runFrames(kFps);
  const nlohmann::json d = dumpAds(*engine);
  EXPECT_EQ(d["networks"], false);
  EXPECT_EQ(d["manager"], true);
  EXPECT_EQ(d["slots"]["topLeft"], "none");
  EXPECT_EQ(d["interstitial"], "none");
  EXPECT_EQ(engine->activeScene()->name(), scene::Startup);
}

TEST_F(AdsStartup, TheDumpNamesTheVisibleSlotsTheInterstitialAndTheHandlersLastLines) {
  installAds(kStartupSettings);
  engine->openScene(scene::StartupIndex);
  engine->runFrames(kFps);
  AdsManager* m = manager();
  m->ShowAdmobVexa();
  const nlohmann::json d = dumpAds(*engine);
  EXPECT_EQ(d["slots"]["medium"], "shown");
  EXPECT_EQ(d["interstitialsShown"], 1);
  EXPECT_EQ(d["showAdmobInsterstitial"], false);
  EXPECT_EQ(d["interstitial"], "not loaded") << "on screen now";
  EXPECT_EQ(d["lastLogs"], nlohmann::json({"HandleRewardBasedVideoLoaded event received."}));
}

}  // namespace
}  // namespace emberwing
