// The level controller's banner layouts and interstitials reach the real ad slot manager that the
// start-up scene created.
#include "game/ads/ads_fixture.h"

#include <nlohmann/json.hpp>
#include "level/LevelManager.h"

namespace emberwing {
namespace {

// Reads the slot states from the manager's own dump, so the tests compare what the real manager
// reports for its slots and not which calls were made.
class LevelAdsE2E : public test::AdsGame {
 protected:
  nlohmann::json slots() const { return manager()->dump()["slots"]; }
};

TEST_F(LevelAdsE2E, PlayShowsOnlyTheBottomCentreBannerAndAPauseBringsTheInterstitialAndThePausedBanners) {
  installAds("fill=1,latency=0.2,seed=3");
  engine->openScene(scene::StartupIndex);
  engine->runFrames(kFps);  // the start-up layout is up, the interstitial loaded
  ASSERT_NE(manager(), nullptr);
  gameState.GuiManager.dragonlevel = 2;
  engine->openScene(engine->buildIndexOf(scene::GamePlay));
  engine->runFrame();
  LevelManager* level = engine->findFirst<LevelManager>();
  ASSERT_NE(level, nullptr);
  // The whole object is compared, so a slot that is missing, extra or in another state fails the
  // test.
  const nlohmann::json inPlay = {{"topLeft", "hidden"},     {"topRight", "hidden"},    {"medium", "hidden"},
                                 {"bottomRight", "hidden"}, {"bottomCentre", "shown"}, {"bottomLeft", "hidden"},
                                 {"topCentre", "hidden"},   {"generic", "none"}};
  EXPECT_EQ(slots(), inPlay);

  // Interstitials may already have been shown before this point, so the pause is judged by the
  // rise in the count.
  const int shownBefore = manager()->interstitialsShown();
  level->GamePlayManage("pause");
  // Frames 1 to 15 after the pause bring nothing and the 16th brings the interstitial. Ten more
  // make 26, when the paused banners are up.
  engine->runFrames(15);
  EXPECT_EQ(manager()->interstitialsShown(), shownBefore);
  engine->runFrame();
  EXPECT_EQ(manager()->interstitialsShown(), shownBefore + 1);
  engine->runFrames(10);
  const nlohmann::json paused = {{"topLeft", "shown"},      {"topRight", "shown"},      {"medium", "shown"},
                                 {"bottomRight", "shown"},  {"bottomCentre", "hidden"}, {"bottomLeft", "hidden"},
                                 {"topCentre", "hidden"},   {"generic", "none"}};
  EXPECT_EQ(slots(), paused);

  level->GamePlayManage("help");
  // Held in a named variable because items() only refers to the object, and a temporary would be
  // gone during the loop.
  const nlohmann::json help = slots();
  for (auto& [name, value] : help.items()) EXPECT_NE(value, "shown") << name;
}

}  // namespace
}  // namespace emberwing
