// The build list and the screens that lead to the race.
#include "game/e2e_harness.h"
#include "scenes/SceneList.h"

namespace emberwing {
namespace {

class SceneListTest : public test::HeadlessGame {};

TEST_F(SceneListTest, BuildIndicesFollowTheSceneTable) {
  // Checks the engine's registration against the table in one direction; the scene count below
  // rules out extra scenes.
  for (const SceneEntry& e : sceneTable()) EXPECT_EQ(engine->buildIndexOf(e.name), e.buildIndex) << e.name;
  EXPECT_EQ(engine->buildIndexOf(scene::Mainmenu), scene::MainMenuIndex);
  EXPECT_EQ(engine->sceneCount(), int(sceneTable().size()));
}

TEST_F(SceneListTest, StartupShowsTheTitleThenOpensBuildIndexOneAfterThreeSeconds) {
  engine->openScene(0);
  ASSERT_NE(engine->activeScene()->find("Title"), nullptr);
  // Stops at frame 175, five short of three seconds, and the next ten frames lead to frame 185.
  // The change of scene must fall inside that narrow window, so a delay that is too short fails as
  // well as one that is too long.
  engine->runFrames(60 * 3 - 5);
  EXPECT_EQ(engine->activeScene()->name(), scene::Startup);
  engine->runFrames(10);
  EXPECT_EQ(engine->activeScene()->buildIndex(), scene::AfterSplashIndex);
}

TEST_F(SceneListTest, MainmenuWithASmallMOpensTheMainMenuWhichStays) {
  engine->openScene(engine->buildIndexOf(scene::Mainmenu));
  // No frame is run after openScene, so the redirect has to be complete when that call returns.
  // The 120 frames that follow show that the menu does not move on again.
  EXPECT_EQ(engine->activeScene()->name(), scene::MainMenu);
  engine->runFrames(120);
  EXPECT_EQ(engine->activeScene()->name(), scene::MainMenu);
}

TEST_F(SceneListTest, GamePlayFliesTheChosenDragonAndKeepsTheOthersInactive) {
  // Must be set before the scene opens, which is when the chosen dragon is made the active one.
  gameState.GuiManager.dragon = 3;
  openGamePlay();
  for (int n = 1; n <= 4; ++n) {
    ew::SceneObject* d = engine->activeScene()->find("Dragon" + std::to_string(n));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->activeSelf(), n == 3) << n;
  }
  ASSERT_NE(course(), nullptr);
  EXPECT_EQ(dragon()->name(), "Dragon3");
  EXPECT_EQ(dragon()->transform().position(), course()->starts[0].position);
  EXPECT_TRUE(engine->activeScene()->find(kGameCamera)->activeSelf());
  EXPECT_NE(engine->findWithTag(tag::Bullet), nullptr);
  EXPECT_NE(engine->findWithTag(tag::players), nullptr);
  EXPECT_NE(engine->findWithTag(tag::Lcom), nullptr);
  // At least one tagged object per obstacle, as an obstacle may be built from several; camera
  // zones below match one to one.
  EXPECT_GE(engine->findAllWithTag(tag::Hurdles).size(), course()->obstacles.size());
  EXPECT_EQ(engine->findAllWithTag(tag::Cam).size(), course()->camZones.size());
}

}  // namespace
}  // namespace emberwing
