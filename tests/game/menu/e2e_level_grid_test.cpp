// The level grid screen end to end, headless, through its named controls: which levels open,
// the level start with its boost, interstitial frame and scene load, the "Sound" toggle, Escape,
// the cash text and the painted vehicle on its marker.
#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "menu/GuiManager.h"
#include "menu/changetexture.h"
#include "menu_harness.h"
#include "presentation/DragonModel.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "scenes/common/LevelGridUi.h"
#include "menu/MenuWidgets.h"
#include "scenes/common/MenuUi.h"
#include "scenes/common/Paints.h"
#include "state/Prefs.h"

namespace emberwing {
namespace {

// Drives the level grid and the vehicle picker with scripted clicks and keys, then checks what
// they leave in the controls, the preferences and the game state. Progress and sound that a test
// needs stored are written before the scene opens. From there openGrid goes through the main panel
// to the grid, and play feeds in the actions by frame number. The helpers find a level's button
// and lock by number, also when its page is not in view. Expected results often hang on an exact
// frame count, so adding a frame to a step can shift later checks.
class LevelGridE2E : public test::MenuGame {
 protected:
  // Declaring open(int) hides the inherited open that takes a scene, which is why the class ends
  // with a using declaration: open(3) asks about a button, open(scene::Levels) loads a scene.
  bool open(int level) const { return buttonNamed("Level" + std::to_string(level))->interactable; }
  bool locked(int level) const { return named("Lock" + std::to_string(level))->activeSelf(); }
  void openGrid() {
    open(scene::Levels);
    play({{2, "click PlayButton"}});
    // ASSERT needs a function returning void, and a failure here ends only this helper, not the
    // test that called it.
    ASSERT_TRUE(shown("GridPanel"));
  }
  using MenuGame::open;
};

// One row of the progress table. lastOpen is levels0 + 1 held between 0 and kLevelButtons: 3 gives
// 4, -2 gives -1 and so 0, and a value beyond the last button gives kLevelButtons.
struct StoredProgress {
  int levels0;
  int lastOpen;  // highest open level number, 0 = none
};

class GridProgress : public LevelGridE2E, public ::testing::WithParamInterface<StoredProgress> {};

TEST_P(GridProgress, OpensTheButtonsUpToTheStoredProgressAndLiftsTheirLocks) {
  const StoredProgress p = GetParam();
  prefs.setInt(prefkey::levels0, p.levels0);
  openGrid();
  // Covers both sides of the limit (with 3 stored, 4 is open and 5 locked), the first level of the
  // second page and the very last button.
  for (int level : {1, 2, 3, 4, 5, 21, kLevelButtons}) {
    EXPECT_EQ(open(level), level <= p.lastOpen) << "level " << level;
    EXPECT_EQ(locked(level), level > p.lastOpen) << "level " << level;
  }
}

// Cleared levels take the cleared colour, the open one after them its own; a lock names its level.
TEST_F(LevelGridE2E, ClearedLevelsAreMarkedAndLocksShowTheirNumber) {
  prefs.setInt(prefkey::levels0, 2);
  openGrid();
  EXPECT_EQ(buttonNamed("Level1")->color, theme::kTeal);
  EXPECT_EQ(buttonNamed("Level2")->color, theme::kTeal);
  EXPECT_EQ(buttonNamed("Level3")->color, theme::kGold);
  EXPECT_EQ(named("Lock4")->get<menuui::LockBadge>()->label, "4");
}

INSTANTIATE_TEST_SUITE_P(Stored, GridProgress,
                         ::testing::Values(StoredProgress{0, 1}, StoredProgress{3, 4}, StoredProgress{-2, 0}, StoredProgress{kLevelButtons + 500, kLevelButtons}),
                         [](const auto& caseInfo) {
                           // A test name may hold only letters, digits and underscores, so the
                           // minus sign is spelled out: -2 becomes "levels0_minus2".
                           const int v = caseInfo.param.levels0;
                           return v < 0 ? "levels0_minus" + std::to_string(-v) : "levels0_" + std::to_string(v);
                         });

TEST_F(LevelGridE2E, OpensOnThePageOfTheFurthestOpenLevelAndPagesReachTheLast) {
  // 45 cleared makes 46 the next level; with twenty to a page it falls on the third, 41-60.
  prefs.setInt(prefkey::levels0, 45);
  openGrid();
  EXPECT_TRUE(buttonNamed("Level46")->live()) << "the next level to play is in view";
  EXPECT_FALSE(buttonNamed("Level1")->live());
  EXPECT_EQ(named("PageLabel")->get<ew::Text>()->text, "LEVELS 41-60 OF 3000");
  // One page back from the third is the second; ten back from there would pass the start, so the
  // grid stops at the first page.
  play({{2, "click PagePrev"}, {4, "click PagePrevTen"}});
  EXPECT_TRUE(buttonNamed("Level1")->live());
  std::vector<std::pair<int, std::string>> toEnd;
  // 3000 levels make 150 pages. At ten pages a press the 15th press already meets the end, and the
  // 16th shows that the grid stays there.
  for (int i = 0; i < 16; ++i) toEnd.push_back({2 + 2 * i, "click PageNextTen"});
  play(toEnd);
  EXPECT_TRUE(buttonNamed("Level3000")->live());
  // Being in view does not open a level: with 45 stored, 3000 keeps its lock.
  EXPECT_FALSE(open(3000));
  EXPECT_TRUE(locked(3000));
}

TEST_F(LevelGridE2E, ALevelStartSetsTheLevelAsksForTheInterstitialOnFrame26AndLoadsOn101) {
  openGrid();
  play({{2, "click Level1"}});  // the click's frame is the frame before this one
  EXPECT_EQ(gameState.GuiManager.dragonlevel, 1);
  EXPECT_EQ(pref(prefkey::boost), 1);
  EXPECT_TRUE(shown("LoadingPanel"));
  EXPECT_FALSE(shown("GridPanel"));
  EXPECT_EQ(menuads::calls().levelStartLayout, 1);
  // One frame has run since the click; the interstitial comes in the 26th.
  engine->runFrames(24);
  EXPECT_EQ(menuads::calls().interstitial, 0);
  // 1 frame after the click, 24 more and this one make 26.
  engine->runFrame();
  EXPECT_EQ(menuads::calls().interstitial, 1);
  // The 101st frame asks for "GamePlay"; a background load replaces the scene as the next frame ends.
  engine->runFrames(101 - 26);
  EXPECT_EQ(sceneName(), scene::Levels);
  engine->runFrame();
  EXPECT_EQ(sceneName(), scene::GamePlay);
  EXPECT_EQ(menuads::calls().interstitial, 1);
}

TEST_F(LevelGridE2E, EveryGridControlClicksThroughTheSoundPlayer) {
  open(scene::Levels);
  // Clicks only: the music, made on a worker, may begin meanwhile.
  const auto clicks = [&] {
    // The history is read afresh on each call, so the difference of two counts is the clicks made
    // in between.
    const auto& h = ew::Audio::of(*engine)->history();
    return std::count_if(h.begin(), h.end(), [](const ew::Audio::Played& p) { return p.clip == "click"; });
  };
  const auto before = clicks();
  // No has to come before Play: Exit hides the main panel, where Play sits, and No brings it back.
  play({{2, "click RateButton"}, {4, "click ExitButton"}, {6, "click NoButton"}, {8, "click PlayButton"}, {10, "click Level1"}});
  EXPECT_EQ(clicks() - before, 5) << "Rate, Exit, No, Play and the level each click once";
}

TEST_F(LevelGridE2E, TwoLevelStartsGrantTwoBoosts) {
  openGrid();
  play({{2, "click Level1"}});
  EXPECT_EQ(pref(prefkey::boost), 1);
  openGrid();
  play({{2, "click Level1"}});
  EXPECT_EQ(pref(prefkey::boost), 2);
  EXPECT_EQ(gameState.FlightSystem.boost, 2);
}

TEST_F(LevelGridE2E, ALevelStartAtTheLargestStoredBoostCountKeepsIt) {
  openGrid();
  // The largest 32-bit int, where one more would overflow. It is set in the game state alone, so
  // the preference checked below shows that the start also writes the count out.
  gameState.FlightSystem.boost = 2147483647;
  play({{2, "click Level1"}});
  EXPECT_EQ(pref(prefkey::boost), 2147483647);
  EXPECT_EQ(gameState.FlightSystem.boost, 2147483647);
}

TEST_F(LevelGridE2E, StoredSoundOnThenPressedKeepsTheAudioPausedFromThenOn) {
  // Under this key 3 stands for sound on and 2 for muted.
  prefs.setInt(prefkey::soundGrid, 3);
  open(scene::Levels);
  EXPECT_TRUE(shown("SoundOnButton"));
  EXPECT_FALSE(audioPaused());
  play({{2, "click SoundOnButton"}});
  EXPECT_EQ(pref(prefkey::soundGrid), 2);
  for (int i = 0; i < 30; ++i) {
    // The frame that follows has to pause the audio again, so the stored mute is applied each
    // frame and not just at the press.
    if (i == 10) ew::Audio::of(*engine)->setPaused(false);  // something else let the sound run
    engine->runFrame();
    ASSERT_TRUE(audioPaused()) << "frame " << i;
  }
  EXPECT_TRUE(shown("SoundOffButton"));
  play({{2, "click SoundOffButton"}});
  EXPECT_EQ(pref(prefkey::soundGrid), 3);
  EXPECT_FALSE(audioPaused());
}

TEST_F(LevelGridE2E, NothingStoredUnderSoundLeavesThePauseAsItFindsIt) {
  open(scene::Levels);
  // With neither 2 nor 3 stored, no rule touches the pause, so one set from elsewhere survives the
  // frames.
  ew::Audio::of(*engine)->setPaused(true);
  engine->runFrames(5);
  EXPECT_TRUE(audioPaused());
}

TEST_F(LevelGridE2E, EscapeOpensAndClosesTheExitQuestionOnlyFromTheMainPanel) {
  open(scene::Levels);
  play({{2, "key Escape"}});
  EXPECT_TRUE(shown("ExitPanel"));
  EXPECT_FALSE(shown("LevelsMain"));
  play({{2, "key Escape"}});
  EXPECT_FALSE(shown("ExitPanel"));
  EXPECT_TRUE(shown("LevelsMain"));
  // On the grid Escape neither leaves the panel nor brings up the question.
  play({{2, "click PlayButton"}, {4, "key Escape"}});
  EXPECT_TRUE(shown("GridPanel"));
  EXPECT_FALSE(shown("ExitPanel"));
  play({{2, "click GridBack"}, {4, "click ExitButton"}, {6, "click NoButton"}});
  EXPECT_TRUE(shown("LevelsMain"));
  play({{2, "click ExitButton"}, {4, "click YesButton"}});
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(LevelGridE2E, OpeningStoresCarselectednowZeroShowsCashAndPaintsTheVehicleWithPaintOne) {
  // A value other than zero, so that the 0 read later proves a write and not just an empty
  // preference.
  prefs.setInt(prefkey::carselectednow, 7);
  prefs.setInt(prefkey::totalCash, 0);
  open(scene::Levels);
  engine->runFrame();
  EXPECT_EQ(pref(prefkey::carselectednow), 0);
  EXPECT_EQ(named("Cash")->get<ew::Text>()->text, "CASH :0");
  const ew::SceneObject* marker = engine->findWithTag(tag::carPos);
  ASSERT_NE(marker, nullptr);
  const ew::SceneObject* stand = named("Stand1");
  EXPECT_NEAR(glm::distance(stand->transform().position(), marker->transform().position()), 0.f, 1e-4f);
  auto* paint = engine->findFirst<changetexture>();
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->object().get<ew::MeshRenderer>()->material.mainTexture, vehiclePaints()[0]);
}

TEST_F(LevelGridE2E, GarageLeadsToTheVehiclePickerWhoseButtonsLeadBackToTheMenusLevelGrid) {
  prefs.setInt(prefkey::soundGrid, 2);
  open(scene::Levels);
  play({{2, "click GarageButton"}});
  ASSERT_TRUE(runUntil([&] { return sceneName() == scene::CarSelection; }, 5));
  engine->runFrame();
  EXPECT_TRUE(audioPaused()) << "the picker applies the stored Sound";
  // The picker is opened anew for each way out, because each one ends in the menu.
  for (const char* way : {"click SelectButton", "click SelectionBack", "key Escape"}) {
    open(scene::CarSelection);
    play({{2, way}});
    ASSERT_EQ(sceneName(), scene::MainMenu) << way;
    engine->runFrame();
    EXPECT_TRUE(shown(mainmenu::kLevelPanel)) << way;
    EXPECT_FALSE(shown(mainmenu::kMainPanel)) << way;
    // The picker's request for the level panel is used up by the first menu, so a second opening
    // shows the main panel.
    open(scene::MainMenu);
    EXPECT_TRUE(shown(mainmenu::kMainPanel)) << "only the first menu after the picker opens on the grid";
  }
}

// The arrows go round the three vehicles, one on the stand at a time, each named.
TEST_F(LevelGridE2E, ThePickersArrowsStepBetweenTheVehiclesWithTheirNames) {
  open(scene::CarSelection);
  // Joins the numbers of all shown stands, so "1" also proves that 2 and 3 are hidden; two at once
  // would give "12".
  const auto onStand = [&] {
    std::string s;
    for (int n = 1; n <= 3; ++n) s += shown("Stand" + std::to_string(n)) ? std::to_string(n) : "";
    return s;
  };
  const auto name = [&] { return named("VehicleName")->get<ew::Text>()->text; };
  EXPECT_EQ(onStand(), "1");
  EXPECT_EQ(name(), dragonLook(1).name);
  // Three steps forward wrap from 3 to 1 and two back wrap from 1 to 3, ending on vehicle 2, whose
  // stand is measured below.
  const std::pair<const char*, int> steps[] = {{"NextVehicle", 2}, {"NextVehicle", 3}, {"NextVehicle", 1},
                                               {"PrevVehicle", 3}, {"PrevVehicle", 2}};
  for (auto [arrow, expected] : steps) {
    play({{2, std::string("click ") + arrow}});
    EXPECT_EQ(onStand(), std::to_string(expected)) << arrow;
    EXPECT_EQ(name(), dragonLook(expected).name) << arrow;
  }
  const ew::SceneObject* marker = engine->findWithTag(tag::carPos);
  EXPECT_NEAR(glm::distance(named("Stand2")->transform().position(), marker->transform().position()), 0.f, 1e-4f);
}

// A pressed paint is stored where the picker reads it back every frame, so it stays, also on the
// next vehicle and after leaving and coming back; a stored value outside the twenty changes nothing.
TEST_F(LevelGridE2E, APaintPressedInThePickerStaysChosen) {
  open(scene::CarSelection);
  const auto current = [&](int stand) {
    ew::SceneObject* body = named("Stand" + std::to_string(stand))->findChild("Player" + std::to_string(stand));
    // A stand without a body or a paint yields null instead of a dereference.
    auto* paint = body ? body->getInChildren<changetexture>() : nullptr;
    return paint ? paint->object().get<ew::MeshRenderer>()->material.mainTexture : nullptr;
  };
  EXPECT_EQ(current(1), vehiclePaints()[0]) << "nothing stored: paint one";
  // Buttons count from one and the stored value from zero, so Paint6 stores 5.
  play({{2, "click Paint6"}});
  EXPECT_EQ(pref(prefkey::carselected), 5);
  engine->runFrames(3);
  EXPECT_EQ(current(1), vehiclePaints()[5]) << "the press is what the next frames apply";
  play({{2, "click NextVehicle"}});
  EXPECT_EQ(current(2), vehiclePaints()[5]);
  open(scene::CarSelection);
  engine->runFrame();
  EXPECT_EQ(current(1), vehiclePaints()[5]);
  prefs.setInt(prefkey::carselected, 19);
  engine->runFrame();
  EXPECT_EQ(current(1), vehiclePaints()[19]) << "a stored 19 is paint twenty";
  // The nearest values outside 0 to 19. Paint twenty, applied just before, must stay on.
  for (int bad : {20, -1}) {
    prefs.setInt(prefkey::carselected, bad);
    engine->runFrame();
    EXPECT_EQ(current(1), vehiclePaints()[19]) << bad;
  }
}

}  // namespace
}  // namespace emberwing
