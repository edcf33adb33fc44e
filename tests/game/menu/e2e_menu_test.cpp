// The main menu end to end, headless, driven through its named controls: the launch into the
// menu, the carousel and dragon sales, the sound toggle, and the road from the menu into a level.
#include "ads/AdsManager.h"
#include <nlohmann/json.hpp>

#include "app/StateDump.h"
#include "app/autopilot/Autopilot.h"
#include "engine/services/Platform.h"
#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "menu/BuyHint.h"
#include "menu/GuiManager.h"
#include "menu/changetexture.h"
#include "scenes/common/Paints.h"
#include "scenes/common/MenuDragons.h"
#include "menu_harness.h"
#include "scenes/common/GameplayUi.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "state/Prefs.h"

namespace emberwing {
namespace {

using test::MenuGame;

class MainMenuE2E : public MenuGame {};

TEST_F(MainMenuE2E, LaunchGoesThroughSplashAndLoaderIntoTheMenuWithTheFreeDragonReady) {
  engine->openScene(0);
  engine->runFrames(60 * 3 - 5);
  EXPECT_EQ(sceneName(), scene::Startup) << "the splash holds for 3 s";
  ASSERT_TRUE(runUntil([&] { return sceneName() == scene::Loading; }, 20));
  ASSERT_TRUE(runUntil([&] { return sceneName() == scene::MainMenu; }, 60 * 3));
  engine->runFrame();
  EXPECT_TRUE(shown(mainmenu::kMainPanel));
  EXPECT_FALSE(shown(mainmenu::kLevelPanel));
  EXPECT_EQ(named(mainmenu::kCoins)->get<ew::Text>()->text, "0");
  play({{2, "click PlayButton"}});
  EXPECT_TRUE(shown(mainmenu::kDragonPanel));
  EXPECT_TRUE(shown("Player1"));
  EXPECT_FALSE(shown("Player2"));
  EXPECT_TRUE(buttonNamed(mainmenu::kNextButton)->interactable);
  for (const char* buy : {"BuyDragon2", "BuyDragon3", "BuyDragon4"}) EXPECT_FALSE(shown(buy)) << buy;
  EXPECT_EQ(gameState.GuiManager.dragon, 1);
}

struct Sale {
  int coins;
  int balanceAfter, unlock2After;
  bool sold;
};

class DragonSale : public MenuGame, public ::testing::WithParamInterface<Sale> {};

TEST_P(DragonSale, TheUnlockControlOfDragonTwoSellsOnlyForTheFullPrice) {
  const Sale s = GetParam();
  prefs.setInt(prefkey::totalscore, s.coins);
  open(scene::MainMenu);
  play({{2, "click PlayButton"}, {4, "click DragonRight"}});
  EXPECT_EQ(gameState.GuiManager.dragon, 2);
  EXPECT_TRUE(shown("Player2"));
  EXPECT_TRUE(shown("BuyDragon2"));
  EXPECT_FALSE(buttonNamed(mainmenu::kNextButton)->interactable);
  EXPECT_EQ(buttonNamed("BuyDragon2")->interactable, s.coins >= 10000) << "short of coins the control is dimmed";
  play({{2, "click BuyDragon2"}});
  EXPECT_EQ(pref(prefkey::totalscore), s.balanceAfter);
  EXPECT_EQ(pref(prefkey::unlock2), s.unlock2After);
  EXPECT_EQ(shown("BuyDragon2"), !s.sold);
  EXPECT_EQ(buttonNamed(mainmenu::kNextButton)->interactable, s.sold);
  EXPECT_EQ(named(mainmenu::kCoins1)->get<ew::Text>()->text, std::to_string(s.balanceAfter));
  // Short of coins the control is dimmed and a note says how many are missing; a sale is cheered.
  const std::string note = named("BuyNote")->get<ew::Text>()->text, cheer = named("BuyCheer")->get<ew::Text>()->text;
  EXPECT_EQ(note, s.sold ? "" : "NEED " + std::to_string(10000 - s.coins) + " MORE COINS: WIN RACES OR TAKE FREE COINS");
  EXPECT_EQ(cheer, s.sold ? "FROST IS YOURS!" : "");
  engine->runFrames(BuyHint::kCheerFrames);
  EXPECT_EQ(named("BuyCheer")->get<ew::Text>()->text, "") << "the cheer is a moment";
}

INSTANTIATE_TEST_SUITE_P(Prices, DragonSale,
                         ::testing::Values(Sale{12000, 2000, 2, true}, Sale{10000, 0, 2, true}, Sale{9999, 9999, 0, false}),
                         [](const auto& caseInfo) { return "coins_" + std::to_string(caseInfo.param.coins); });

TEST_F(MainMenuE2E, CarouselShowsEachDragonsUnlockControlAndComesBackToTheFreeOne) {
  prefs.setInt(prefkey::unlock2, 2);
  open(scene::MainMenu);
  play({{2, "click PlayButton"}, {4, "click DragonRight"}, {6, "click DragonRight"}});
  EXPECT_EQ(gameState.GuiManager.dragon, 3);
  EXPECT_TRUE(shown("BuyDragon3"));
  EXPECT_FALSE(shown("BuyDragon2"));
  EXPECT_FALSE(buttonNamed(mainmenu::kNextButton)->interactable);
  play({{2, "click DragonLeft"}});
  EXPECT_FALSE(shown("BuyDragon3"));
  EXPECT_TRUE(buttonNamed(mainmenu::kNextButton)->interactable);
  play({{2, "click DragonRight"}, {4, "click DragonRight"}, {6, "click DragonRight"}});
  EXPECT_EQ(gameState.GuiManager.dragon, 4) << "the carousel stops at the last dragon";
  EXPECT_TRUE(shown("BuyDragon4"));
  play({{2, "click DragonLeft"}, {4, "click DragonLeft"}, {6, "click DragonLeft"}});
  EXPECT_EQ(gameState.GuiManager.dragon, 1);
  EXPECT_TRUE(shown("Player1"));
  EXPECT_TRUE(buttonNamed(mainmenu::kNextButton)->interactable);
  for (const char* buy : {"BuyDragon2", "BuyDragon3", "BuyDragon4"}) EXPECT_FALSE(shown(buy)) << buy;
}

TEST_F(MainMenuE2E, TheDragonArrivingOnTheCarouselFlapsTwoSecondsLaterThenGlides) {
  open(scene::MainMenu);
  play({{2, "click PlayButton"}});
  engine->runFrames(60 * 5);  // the opening flap and glide of every stand are over
  ew::Animator* wings = named("Player2")->findChild("Model")->get<ew::Animator>();
  ASSERT_EQ(wings->currentClip(), kGlideClip);
  play({{1, "click DragonRight"}});
  engine->runFrames(60 * 2 - 8);
  EXPECT_EQ(wings->currentClip(), kGlideClip);
  engine->runFrames(10);
  EXPECT_EQ(wings->currentClip(), kFlapClip);
  engine->runFrames(60 * 3 / 2);
  EXPECT_EQ(wings->currentClip(), kGlideClip);
}

TEST_F(MainMenuE2E, SoundToggleMutesAndAStoredMuteWinsEveryFrame) {
  open(scene::MainMenu);
  EXPECT_FALSE(audioPaused());
  play({{2, "click SoundOnButton"}});
  EXPECT_EQ(pref(prefkey::soundMenu), 2);
  EXPECT_TRUE(audioPaused());
  EXPECT_TRUE(shown("SoundOffButton"));
  EXPECT_FALSE(shown("SoundOnButton"));
  ew::Audio::of(*engine)->setPaused(false);  // another screen let the sound run
  engine->runFrame();
  EXPECT_TRUE(audioPaused());
  play({{2, "click SoundOffButton"}});
  EXPECT_EQ(pref(prefkey::soundMenu), 3);
  EXPECT_FALSE(audioPaused());
}

// One sound setting: on the level panel the menu's own "sound" rule decides and its toggle shows
// it; a mute set there is stored under both keys, holds on every panel, on the vehicle picker, in
// the race and back in the menu.
TEST_F(MainMenuE2E, AMuteOnTheLevelPanelHoldsOnEveryPanelIntoTheRaceAndBack) {
  open(scene::MainMenu);
  play({{2, "click PlayButton"}, {4, "click NextButton"}, {6, "click GridSoundOn"}});
  EXPECT_EQ(pref(prefkey::soundMenu), 2);
  EXPECT_EQ(pref(prefkey::soundGrid), 2);
  engine->runFrames(5);
  EXPECT_TRUE(audioPaused());
  EXPECT_TRUE(shown("GridSoundOff"));
  play({{2, "click GridSoundOff"}, {4, "click GridSoundOn"}});
  EXPECT_TRUE(audioPaused()) << "twice pressed, the toggle is back on muted, and so is the sound";
  EXPECT_TRUE(shown("GridSoundOff"));
  play({{2, "click LevelsBack"}});
  ASSERT_TRUE(runUntil([&] { return sceneName() == scene::CarSelection; }, 5));
  engine->runFrames(3);
  EXPECT_TRUE(audioPaused()) << "the vehicle picker";
  play({{2, "click SelectionBack"}});
  engine->runFrame();
  EXPECT_TRUE(audioPaused());
  EXPECT_TRUE(shown("GridSoundOff"));
  play({{2, "click Level1"}});
  ASSERT_TRUE(runUntil([&] { return sceneName() == scene::GamePlay; }, 120));
  engine->runFrame();
  EXPECT_TRUE(audioPaused()) << "the race";
  open(scene::MainMenu);
  EXPECT_TRUE(audioPaused());
  EXPECT_TRUE(shown("SoundOffButton")) << "the main panel's toggle shows the same mute";
  play({{2, "click SoundOffButton"}});
  EXPECT_EQ(pref(prefkey::soundGrid), 3);
  EXPECT_FALSE(audioPaused());
}

// The state dump tells a test what a player sees: the panel, the focused control, each control.
TEST_F(MainMenuE2E, TheStateDumpNamesThePanelTheFocusAndEachControl) {
  open(scene::MainMenu);
  nlohmann::json m = dumpState(*engine).at("menu");
  EXPECT_EQ(m.at("panels"), nlohmann::json::array({mainmenu::kMainPanel}));
  EXPECT_TRUE(m.at("focused").is_null());
  EXPECT_EQ(m.at("controls").at("PlayButton"), (nlohmann::json{{"shown", true}, {"enabled", true}, {"locked", false}}));
  EXPECT_EQ(m.at("controls").at("SoundOffButton").at("shown"), false);
  play({{2, "click PlayButton"}, {4, "click NextButton"}, {6, "key Down"}});
  m = dumpState(*engine).at("menu");
  EXPECT_EQ(m.at("panels"), nlohmann::json::array({mainmenu::kLevelPanel}));
  EXPECT_FALSE(m.at("focused").is_null());
  EXPECT_EQ(m.at("controls").at("Level1"), (nlohmann::json{{"shown", true}, {"enabled", true}, {"locked", false}}));
  EXPECT_EQ(m.at("controls").at("Level2"), (nlohmann::json{{"shown", true}, {"enabled", false}, {"locked", true}}));
  EXPECT_FALSE(m.at("controls").contains("Level21")) << "another page of the grid";
}

// The road through the vehicle picker: launch, the level grid, its back control to the picker, a
// paint, the picker's back to the grid, a level and the race with the painted choice kept.
TEST_F(MainMenuE2E, FromTheGridBackThroughTheVehiclePickerIntoTheRace) {
  engine->openScene(0);
  ASSERT_TRUE(runUntil([&] { return sceneName() == scene::MainMenu; }, 60 * 8));
  engine->runFrame();
  play({{2, "click PlayButton"}, {4, "click NextButton"}});
  ASSERT_TRUE(shown(mainmenu::kLevelPanel));
  play({{2, "click LevelsBack"}});
  ASSERT_TRUE(runUntil([&] { return sceneName() == scene::CarSelection; }, 5)) << "the grid's back leads to the picker";
  engine->runFrame();
  play({{2, "click NextVehicle"}, {4, "click Paint3"}});
  EXPECT_EQ(pref(prefkey::carselected), 2);
  play({{2, "click SelectionBack"}});
  ASSERT_EQ(sceneName(), scene::MainMenu);
  engine->runFrame();
  EXPECT_TRUE(shown(mainmenu::kLevelPanel)) << "the picker's back returns to the grid";
  EXPECT_FALSE(shown(mainmenu::kMainPanel));
  play({{2, "click Level1"}});
  EXPECT_EQ(gameState.GuiManager.dragonlevel, 1);
  ASSERT_TRUE(runUntil([&] { return sceneName() == scene::GamePlay; }, 120));
  engine->runFrame();
  EXPECT_NE(flight(), nullptr) << "the race has a dragon to fly";
  open(scene::CarSelection);
  play({{2, "click NextVehicle"}});
  auto* paint = named("Stand2")->getInChildren<changetexture>();
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->object().get<ew::MeshRenderer>()->material.mainTexture, vehiclePaints()[2]) << "the paint stayed chosen";
}

TEST_F(MainMenuE2E, FreeCoinsArmsTheRewardAndMoreByUsOpensAnHttpsStorePage) {
  open(scene::MainMenu);
  play({{2, "click FreeCoinsButton"}, {4, "click MoreByUsButton"}});
  EXPECT_EQ(pref(prefkey::rewardd), 100);
  EXPECT_EQ(menuads::calls().rewardedVideo, 1);
  const auto& opened = ew::PlatformServices::of(*engine)->openedUrls();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
}

TEST_F(MainMenuE2E, ExitAsksFirstEscapeGoesBackAndYesQuits) {
  open(scene::MainMenu);
  play({{2, "key Escape"}});
  EXPECT_TRUE(shown(mainmenu::kExitPanel));
  EXPECT_FALSE(shown(mainmenu::kMainPanel));
  play({{2, "click NoButton"}});
  EXPECT_TRUE(shown(mainmenu::kMainPanel));
  play({{2, "click PlayButton"}, {4, "key Escape"}});
  EXPECT_TRUE(shown(mainmenu::kMainPanel)) << "Escape on the dragons goes back to the main panel";
  play({{2, "click ExitButton"}, {4, "click YesButton"}});
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(MainMenuE2E, ScoresOpensTheOnlineBoardAndBackReturnsToTheMainPanel) {
  open(scene::MainMenu);
  play({{2, "click ScoresButton"}});
  EXPECT_TRUE(shown("BoardPanel"));
  EXPECT_TRUE(shown("LeaderboardPanel"));
  EXPECT_FALSE(shown(mainmenu::kMainPanel));
  play({{2, "click BoardBack"}});
  EXPECT_FALSE(shown("BoardPanel"));
  EXPECT_TRUE(shown(mainmenu::kMainPanel));
}

TEST_F(MainMenuE2E, ATapOnTheScreenPressesTheControlUnderIt) {
  open(scene::MainMenu);
  const ew::Rect r = buttonNamed("PlayButton")->screenRect();
  play({{2, "touch " + std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2)}});
  EXPECT_TRUE(shown(mainmenu::kDragonPanel));
}

// The menu's own level start (left unbound: the level buttons start levels through the grid).
TEST_F(MainMenuE2E, LevelSelectionGrantsABoostAsksForTheInterstitialAfterOneSecondAndLoadsAfterFour) {
  open(scene::MainMenu);
  engine->findFirst<GuiManager>()->LevelSelection(7);
  EXPECT_EQ(pref(prefkey::boost), 1);
  EXPECT_TRUE(shown(mainmenu::kLoadingPanel));
  EXPECT_EQ(gameState.GuiManager.dragonlevel, 0) << "the number is not used";
  engine->runFrames(59);
  EXPECT_EQ(menuads::calls().interstitial, 0);
  engine->runFrames(2);
  EXPECT_EQ(menuads::calls().interstitial, 1);
  engine->runFrames(60 * 3 - 4);
  EXPECT_EQ(sceneName(), scene::MainMenu);
  ASSERT_TRUE(runUntil([&] { return sceneName() == scene::GamePlay; }, 5));
}

TEST_F(MainMenuE2E, ArenaEntryLoadsTheArenaSceneByNameOrIsRefused) {
  open(scene::MainMenu);
  play({{2, "click ArenaButton"}});
  if (engine->buildIndexOf("Arena") < 0) {
    EXPECT_EQ(sceneName(), scene::MainMenu);
    EXPECT_TRUE(log.contains("Scene could not be loaded: it is not in the build list"));
  } else {
    EXPECT_EQ(sceneName(), "Arena");
  }
}

TEST_F(MainMenuE2E, ArrowKeysMoveAFocusAndReturnPressesIt) {
  open(scene::MainMenu);
  // First press focuses the top-left control (PLAY); Return opens the dragons.
  play({{2, "key Down"}, {4, "key Return"}});
  EXPECT_TRUE(shown(mainmenu::kDragonPanel));
  // The new panel's first focus is its top-left control (the left arrow); Right reaches the right
  // arrow across the screen, not the go-on control below it.
  play({{2, "key Up"}, {4, "key Right"}, {6, "key Return"}});
  EXPECT_EQ(gameState.GuiManager.dragon, 2);
  EXPECT_TRUE(shown(mainmenu::kDragonPanel));
}

// The road of one level: menu, dragons, level panel, level 1 flown by the autopilot to the
// finish, the completed panel's "next", and the menu back on its level panel with level 2 open.
TEST_F(MainMenuE2E, FromTheMenuIntoLevelOneAndBackToLevelTwo) {
  extra = std::make_unique<Autopilot>(*engine);
  engine->openScene(0);  // from launch, so the ads are set up and the interstitial comes as it would
  ASSERT_TRUE(runUntil([&] { return sceneName() == scene::MainMenu; }, 60 * 8));
  engine->runFrame();
  play({{2, "click PlayButton"}, {4, "click NextButton"}});
  ASSERT_TRUE(shown(mainmenu::kLevelPanel));
  EXPECT_TRUE(buttonNamed("Level1")->interactable);
  EXPECT_FALSE(buttonNamed("Level2")->interactable);
  play({{2, "click Level1"}});
  EXPECT_EQ(gameState.GuiManager.dragonlevel, 1);
  EXPECT_TRUE(shown(mainmenu::kLoadingPanel));
  ASSERT_TRUE(runUntil([&] { return sceneName() == scene::GamePlay; }, 120));
  EXPECT_EQ(menuads::calls().interstitial, 1);
  ASSERT_TRUE(runUntil([&] { return shown(kCompletedPanel); }, 60 * 300)) << "the autopilot did not finish level 1";
  EXPECT_EQ(pref(prefkey::levels0), 1);
  EXPECT_EQ(pref(prefkey::totalscore), 200);

  play({{2, "click " + std::string(kCompletedNext)}});
  ASSERT_TRUE(runUntil([&] { return sceneName() == scene::MainMenu; }, 5));
  engine->runFrame();
  EXPECT_TRUE(shown(mainmenu::kLevelPanel));
  EXPECT_FALSE(shown(mainmenu::kMainPanel));
  EXPECT_EQ(menuads::calls().levelPanelLayout, 1);
  EXPECT_EQ(named(mainmenu::kCoins)->get<ew::Text>()->text, "200");
  EXPECT_TRUE(buttonNamed("Level2")->interactable);
  EXPECT_FALSE(buttonNamed("Level3")->interactable);
  play({{2, "click Level2"}});
  EXPECT_EQ(gameState.GuiManager.dragonlevel, 2);
  ASSERT_TRUE(runUntil([&] { return sceneName() == scene::GamePlay; }, 120));
}

}  // namespace
}  // namespace emberwing

namespace emberwing {
namespace {

// The menu's banner layouts on the ad slot manager that the start-up scene created (the simulated
// networks run a thread of their own, hence the suite's name).
class ThreadsMenuAds : public test::MenuGame {
 protected:
  void launchIntoMenu() {
    engine->openScene(0);
    ASSERT_TRUE(runUntil([&] { return sceneName() == scene::MainMenu; }, 60 * 8));
    engine->runFrame();
    ASSERT_NE(AdsManager::Instance(*engine), nullptr);
  }
  // Which of the four corner slots and the medium rectangle are up.
  std::string banners() const {
    const AdsManager& a = *AdsManager::Instance(*engine);
    std::string s;
    s += a.bannerViewtopLeft.shown ? "TL " : "";
    s += a.bannerViewtopRight.shown ? "TR " : "";
    s += a.bannerViewbottomLeft.shown ? "BL " : "";
    s += a.bannerViewbottomRight.shown ? "BR " : "";
    s += a.bannerViewmedium.shown ? "M " : "";
    s += a.bannerViewtopCentre.shown || a.bannerViewbottomCentre.shown ? "centre " : "";
    return s;
  }
};

TEST_F(ThreadsMenuAds, EachPanelHasItsBannerLayout) {
  launchIntoMenu();
  EXPECT_EQ(banners(), "TL TR BR M ");
  play({{2, "click PlayButton"}});
  EXPECT_EQ(banners(), "TL TR BL BR ") << "the dragon panel: bottom-left in the medium's corner";
  play({{2, "click DragonsBack"}});
  EXPECT_EQ(banners(), "TL TR BR M ");
  play({{2, "click PlayButton"}, {4, "click NextButton"}, {6, "click Level1"}});
  EXPECT_EQ(banners(), "TL TR BR M ") << "a level pick: the medium over the loading panel";
}

TEST_F(ThreadsMenuAds, FreeCoinsPlaysTheRewardedVideoAndTheCoinTextsShowThePayment) {
  launchIntoMenu();
  engine->runFrames(60 * 3);  // the video network has had time to load the first video
  play({{2, "click FreeCoinsButton"}});
  ASSERT_TRUE(runUntil([&] { return pref(prefkey::totalscore) == 100; }, 60 * 15)) << "no reward paid";
  engine->runFrame();
  EXPECT_EQ(named(mainmenu::kCoins)->get<ew::Text>()->text, "100");
  EXPECT_EQ(pref(prefkey::rewardd), 0) << "the payment disarms the reward";
}

TEST_F(ThreadsMenuAds, AfterNextTheMenuOpensOnItsLevelPanelWithFourCornerBanners) {
  launchIntoMenu();
  gameState.LevelManager.next = true;
  open(scene::MainMenu);
  EXPECT_EQ(banners(), "TL TR BL BR ");
  EXPECT_TRUE(shown(mainmenu::kLevelPanel));
}

}  // namespace
}  // namespace emberwing
