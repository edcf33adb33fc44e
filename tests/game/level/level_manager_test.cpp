// The level controller in the real gameplay scene, headless: the level table, the outcome flags,
// payment and progress, the seven commands with their panels, and the ad calls frame by frame.
#include <functional>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/e2e_harness.h"
#include "engine/audio/Audio.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "level/LevelManager.h"
#include "state/Prefs.h"

namespace emberwing {
namespace {

// Where the controller's ad calls went, with the frame of each.
struct RecordedAds : LevelAds {
  // Keeps a reference to the engine, which must outlive the recorder. The frame number is read at
  // the moment of each call, so the tests can check when a call came as well as its order.
  explicit RecordedAds(const ew::Engine& e) : engine(e) {}
  void banner(ew::Engine&, BannerCall c) override { calls.push_back({engine.time().frameCount, bannerCallName(c)}); }
  void ShowAdmobVexa(ew::Engine&) override { calls.push_back({engine.time().frameCount, "ShowAdmobVexa"}); }
  // Adds one for each call with exactly this name, whatever its frame. Tests clear `calls` first
  // when they want to count from a certain moment.
  int count(const std::string& name) const {
    int n = 0;
    for (auto& c : calls) n += c.second == name;
    return n;
  }
  const ew::Engine& engine;
  std::vector<std::pair<int64_t, std::string>> calls;
};

class LevelTest : public test::HeadlessGame {
 protected:
  // The base set-up must run first, since the audio is looked up through the engine. A fatal
  // failure here keeps the test body from running.
  void SetUp() override {
    HeadlessGame::SetUp();
    audio = ew::Audio::of(*engine);
    ASSERT_NE(audio, nullptr);
  }
  // Opens the scene on `n` with the ad calls recorded from the level start on.
  void open(int n) {
    // The level number has to be in place before the scene opens. The recorder goes in after the
    // opening but before the first frame, so it catches the calls of the level start. Each open()
    // makes a new recorder, so the calls of an earlier opening are not carried over.
    gameState.GuiManager.dragonlevel = n;
    engine->openScene(engine->buildIndexOf(scene::GamePlay));
    ads = std::make_shared<RecordedAds>(*engine);
    level()->ads = ads;
    engine->runFrame();
  }
  // Looked up afresh on every use, because a restart or another open() replaces the scene and a
  // kept pointer would go stale.
  LevelManager* level() const { return engine->findFirst<LevelManager>(); }
  ew::SceneObject* named(const char* n) const { return engine->activeScene()->find(n); }
  // False for an object that is absent as well as for one that is switched off.
  bool shown(const char* n) const {
    const ew::SceneObject* o = named(n);
    return o && o->activeSelf();
  }
  // Presses the button directly, without pointer input or a frame, so the checks after it see what
  // the handler did at once. A failed assertion leaves only this helper and the test goes on.
  void click(const char* n) {
    ew::SceneObject* o = named(n);
    ASSERT_NE(o, nullptr) << n;
    o->get<ew::Button>()->click();
  }
  // The list keeps the order of the dump, and the tests compare that order too.
  std::vector<std::string> banners() const { return level()->dump()["banners"].get<std::vector<std::string>>(); }

  ew::Audio* audio = nullptr;
  std::shared_ptr<RecordedAds> ads;
};

// --- the level start ------------------------------------------------------------------------

struct LevelRow {
  // Both indices count from 0. The rows fit layout = (level - 1) % 15 and sky = layout % 6: level
  // 15 gives layout 14 and sky 14 % 6 = 2, and level 16 starts again at layout 0.
  int level, layout, sky;
};

class LevelTable : public LevelTest, public ::testing::WithParamInterface<LevelRow> {};

TEST_P(LevelTable, PicksLayoutStartPointAndSkyByTheLevelNumber) {
  const LevelRow row = GetParam();
  gameState.GuiManager.dragon = 2;
  open(row.level);
  // Fatal on a mismatch, because the layout number is used below as an index into the start
  // points.
  ASSERT_EQ(level()->layout(), row.layout);
  EXPECT_EQ(level()->sky(), row.sky);
  const ew::SceneObject* levels = named(kLevelsRoot);
  for (size_t k = 0; k < levels->children().size(); ++k) EXPECT_EQ(levels->children()[k]->activeSelf(), int(k) == row.layout) << k;
  ASSERT_NE(course(), nullptr);
  EXPECT_EQ(dragon()->name(), "Dragon2");
  // No calibrate() comes before this: the scene is still frozen behind the calibration panel, so
  // the dragon stands where the level start put it.
  EXPECT_EQ(dragon()->transform().position(), named(kStartLevelRoot)->children()[size_t(row.layout)]->transform().position());
  EXPECT_EQ(engine->findFirst<ew::Environment>()->sky.name, ew::skies::preset(row.sky).name);
  EXPECT_EQ(course()->environment.sky, row.sky);  // the layout was made for the sky it gets
  EXPECT_EQ(level()->dump()["level"], row.level);
}

// The rows sit at the edges: 6 and 7 where the sky wraps, 15 and 16 where the layout wraps, and
// 3000, the last level that gets a layout.
INSTANTIATE_TEST_SUITE_P(Table, LevelTable,
                         ::testing::Values(LevelRow{1, 0, 0}, LevelRow{2, 1, 1}, LevelRow{6, 5, 5}, LevelRow{7, 6, 0}, LevelRow{15, 14, 2},
                                           LevelRow{16, 0, 0}, LevelRow{17, 1, 1}, LevelRow{3000, 14, 2}),
                         [](const auto& caseInfo) { return "Level" + std::to_string(caseInfo.param.level); });

TEST_F(LevelTest, LevelOutsideTheTableBuildsNoLayoutButStillShowsDragonCameraAndBanners) {
  // Zero, a negative number and the first number past the top, all opened in turn in the same
  // engine.
  for (int n : {0, -3, 3001}) {
    open(n);
    EXPECT_EQ(level()->layout(), -1) << n;
    EXPECT_EQ(course(), nullptr) << n;
    ASSERT_NE(dragon(), nullptr) << n;
    EXPECT_EQ(dragon()->transform().position(), ew::Vec3(0.f)) << n;
    EXPECT_TRUE(shown(kGameCamera));
    EXPECT_EQ(banners(), std::vector<std::string>{"bottomCentre"});
  }
}

TEST_F(LevelTest, StartSetsTimeScaleNeverSleepsAndAppliesTheInPlayLayoutInOrder) {
  open(1);
  // Comparing the full list checks the order, the frame and that no other ad call was made during
  // the start.
  EXPECT_EQ(ads->calls, (std::vector<std::pair<int64_t, std::string>>{
                            {1, "showBannerBottomCenter"}, {1, "hideBannerbottomLeft"}, {1, "hideBannerbottomRight"},
                            {1, "hideBannertopCentre"}, {1, "hideBannerMedium"}, {1, "hideBannertopLeft"}, {1, "hideBannertopRight"}}));
  // The player input freezes the scene behind the calibration panel right after the start.
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.f);
  calibrate();
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
}

struct SoundRow {
  // The rows show the rule: 0 and 3 let the audio play, 2 pauses it, and 1 leaves it as it was,
  // which is why 1 is tried from both states.
  int stored;
  bool pausedBefore, pausedAfter;
};

class SoundAtStart : public LevelTest, public ::testing::WithParamInterface<SoundRow> {};

TEST_P(SoundAtStart, SetsTheAudioPauseFromTheDragonScreensSetting) {
  const SoundRow row = GetParam();
  prefs.setInt(prefkey::soundMenu, row.stored);
  // A value of 2 would pause the audio if this key were read, so the rows that expect sound would
  // fail.
  prefs.setInt(prefkey::soundGrid, 2);  // the other screens' key plays no part here
  audio->setPaused(row.pausedBefore);
  open(1);
  EXPECT_EQ(audio->paused(), row.pausedAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, SoundAtStart,
                         ::testing::Values(SoundRow{0, true, false}, SoundRow{2, false, true}, SoundRow{3, true, false},
                                           SoundRow{1, true, true}, SoundRow{1, false, false}),
                         [](const auto& caseInfo) {
                           // The earlier state is part of the name because the stored value 1
                           // occurs twice and test names must be unique within the suite.
                           return "Stored" + std::to_string(caseInfo.param.stored) +
                                  (caseInfo.param.pausedBefore ? "_WasPaused" : "_WasPlaying");
                         });

// --- outcome flags --------------------------------------------------------------------------

TEST_F(LevelTest, HealthRunOutShowsTheFailedPanelWithContinueThenAgainWithTheAdsHalfASecondLater) {
  open(4);
  calibrate();
  gameState.GameBehaviour.playerhealth = 0;
  // The hull raises the flag in its step; the controller handles it in its next one.
  ASSERT_TRUE(runUntil([&] { return shown(kFailedPanel); }, 2));
  // The panel is up with health refilled to 200. This frame is the start of the half second until
  // the second showing.
  const int64_t failedAt = engine->time().frameCount;
  EXPECT_TRUE(shown(kFailedPanel));
  EXPECT_TRUE(shown(kFailedContinue));
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 200);
  EXPECT_FALSE(gameState.GameBehaviour.Lfail);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);  // play goes on behind the panel

  // Continue hides the panel and lays out the banners for play; the run goes on with 200.
  named(kFailedPanel)->setActive(false);
  // The panel was just hidden by hand so that its return can be seen. Clearing the calls makes the
  // counts below start here, so an interstitial tied to the first showing would arrive early and
  // break the 16-frame check.
  ads->calls.clear();
  ASSERT_TRUE(runUntil([&] { return shown(kFailedPanel); }, 60));
  const int64_t shownAgain = engine->time().frameCount;
  // Half a second is 30 frames at 60 a second, with one and a half frames of tolerance.
  EXPECT_NEAR(double(shownAgain - failedAt) / 60.0, 0.5, 1.5 / 60.0);
  ASSERT_TRUE(runUntil([&] { return ads->count("ShowAdmobVexa") == 1; }, 40));
  // The interstitial comes 16 frames and the paused banners 26 frames after the second showing,
  // the same distances as after a pause.
  EXPECT_EQ(engine->time().frameCount - shownAgain, 16);
  ASSERT_TRUE(runUntil([&] { return ads->count("showBannerTopLeft") == 1; }, 40));
  EXPECT_EQ(engine->time().frameCount - shownAgain, 26);
  EXPECT_EQ(banners(), (std::vector<std::string>{"topLeft", "topRight", "bottomRight", "medium"}));
}

TEST_F(LevelTest, AFailureWithHealthLeftOffersNoContinue) {
  open(1);
  calibrate();
  // Raising the flag directly with 40 health left separates this failure from one by lost health.
  // The panel then lacks Continue, yet health is still set to 200.
  gameState.GameBehaviour.playerhealth = 40;
  gameState.GameBehaviour.Lfail = true;  // as an opponent at the finish raises it
  engine->runFrame();
  EXPECT_TRUE(shown(kFailedPanel));
  EXPECT_FALSE(shown(kFailedContinue));
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 200);
}

TEST_F(LevelTest, ContinueHidesTheFailedPanelAndRestoresTheInPlayBanners) {
  open(1);
  calibrate();
  gameState.GameBehaviour.playerhealth = 0;
  // The second showing comes after about 30 frames and its banners 26 later, about 56 in all, so
  // 90 frames leave room.
  engine->runFrames(60 + 30);  // the panel, its second showing and the paused banners
  ASSERT_TRUE(shown(kFailedContinue));
  // Makes sure the banners differ from the in-play ones before the click, otherwise the check
  // after it would prove nothing.
  ASSERT_NE(banners(), std::vector<std::string>{"bottomCentre"});
  click(kFailedContinue);
  EXPECT_FALSE(shown(kFailedPanel));
  EXPECT_EQ(banners(), std::vector<std::string>{"bottomCentre"});
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 200);
}

TEST_F(LevelTest, Level16PaysThreeThousandTwoHundredLogsTheBalanceAndShowsTheCompletedPanelTwoSecondsLater) {
  // A balance other than 0 shows that the reward is added: 16 * 200 = 3200, and 50 + 3200 = 3250.
  prefs.setInt(prefkey::totalscore, 50);
  open(16);
  ASSERT_EQ(level()->layout(), 0);
  ASSERT_EQ(level()->sky(), 0);
  calibrate();
  // Start the dragon just before the finish gate and let it fly through.
  const CourseBox& finish = course()->finish;
  dragon()->transform().setPosition({0.f, 230.f, finish.center.z - 400.f});
  // Capturing starts only now, so the log of the level start cannot add to the count of "3250"
  // below.
  ew::LogCapture log;
  // Waits for the changed balance as well as for the paid finish, so the frame noted next is one
  // where the stored total is already new.
  ASSERT_TRUE(runUntil([&] { return finishPaid() && prefs.getInt(prefkey::totalscore) != 50; }, 300));
  const int64_t paidAt = engine->time().frameCount;
  EXPECT_EQ(prefs.getInt(prefkey::totalscore), 50 + 3200);
  EXPECT_EQ(level()->TotalScore, 3250);
  EXPECT_TRUE(log.contains("LevelComplete"));
  EXPECT_EQ(log.count("3250"), 1u);
  EXPECT_FALSE(shown(kCompletedPanel));
  ASSERT_TRUE(runUntil([&] { return shown(kCompletedPanel); }, 200));
  // The panel waits two seconds, 120 frames, and two frames of tolerance are allowed.
  EXPECT_NEAR(double(engine->time().frameCount - paidAt) / 60.0, 2.0, 2.0 / 60.0);
  EXPECT_EQ(named("CoinsWon")->get<ew::Text>()->text, "+3200");
  EXPECT_EQ(named("NewBalance")->get<ew::Text>()->text, "3250");
  // Nothing was recorded before, so level 16 counts as progress: it becomes the recorded level and
  // brings 5 points.
  EXPECT_EQ(prefs.getInt(prefkey::levels0), 16);
  EXPECT_EQ(prefs.getInt(prefkey::Completedscore), 5);
}

// A finish near the largest balance and point count the store keeps stops there instead of
// wrapping round to a large debt.
TEST_F(LevelTest, PaymentAndPointsAtTheTopOfTheStoreStopAtTheLargestValue) {
  // In the first row 2147483600 + 200 would pass 2147483647, so the balance stops there. The
  // second starts at the limit and its points, 2147483645 + 5, are capped as well. The third stays
  // below: 2147483000 + 3 * 200 = 2147483600, and 7 + 5 = 12.
  const struct {
    int balance, level, points;
    int balanceAfter, pointsAfter;
  } cases[] = {
      {2147483600, 1, 0, 2147483647, 5},
      {2147483647, 3000, 2147483645, 2147483647, 2147483647},
      {2147483000, 3, 7, 2147483600, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.balance) + " + level " + std::to_string(c.level));
    prefs.setInt(prefkey::totalscore, c.balance);
    prefs.setInt(prefkey::Completedscore, c.points);
    // Points are given only for a level above the recorded one. Without this reset the 3000
    // recorded by the second case would leave level 3 without points.
    prefs.setInt(prefkey::levels0, 0);
    open(c.level);
    calibrate();
    gameState.GameBehaviour.Lcom = true;
    // The payment is made in the frame that handles the flag, while the points follow two seconds
    // later, hence the longer run further down.
    engine->runFrame();
    EXPECT_EQ(prefs.getInt(prefkey::totalscore), c.balanceAfter);
    EXPECT_EQ(named("NewBalance")->get<ew::Text>()->text, std::to_string(c.balanceAfter));
    engine->runFrames(125);
    EXPECT_EQ(prefs.getInt(prefkey::Completedscore), c.pointsAfter);
  }
}

// With 5 recorded, level 6 raises the record to 6 and the points from 20 to 25, while levels 3 and
// 5 change neither. A negative record is treated like any lower number.
struct ProgressRow {
  int recorded, level;
  int levels0After, pointsAfter;
};

class Progress : public LevelTest, public ::testing::WithParamInterface<ProgressRow> {};

TEST_P(Progress, RisesOnlyForALevelAboveTheRecordedOne) {
  const ProgressRow row = GetParam();
  prefs.setInt(prefkey::levels0, row.recorded);
  prefs.setInt(prefkey::Completedscore, 20);
  open(row.level);
  calibrate();
  gameState.GameBehaviour.Lcom = true;
  engine->runFrame();
  // The reward does not depend on progress: a replay of level 3 with 5 recorded still pays 600.
  EXPECT_EQ(prefs.getInt(prefkey::totalscore), 200 * row.level);
  EXPECT_EQ(prefs.getInt(prefkey::levels0), row.recorded);  // not before the 2 s
  // 125 frames are a little over the two seconds after which the panel opens and progress is
  // stored.
  engine->runFrames(125);
  EXPECT_TRUE(shown(kCompletedPanel));
  EXPECT_EQ(prefs.getInt(prefkey::levels0), row.levels0After);
  EXPECT_EQ(prefs.getInt(prefkey::Completedscore), row.pointsAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, Progress,
                         ::testing::Values(ProgressRow{5, 6, 6, 25}, ProgressRow{5, 3, 5, 20}, ProgressRow{5, 5, 5, 20},
                                           ProgressRow{0, 1, 1, 25}, ProgressRow{-4, 2, 2, 25}),
                         [](const auto& caseInfo) {
                           // Test names may hold only letters, digits and underscores, so a minus
                           // sign is spelled out.
                           const int r = caseInfo.param.recorded;
                           return (r < 0 ? "RecordedMinus" + std::to_string(-r) : "Recorded" + std::to_string(r)) +
                                  "_Level" + std::to_string(caseInfo.param.level);
                         });

// A lost race stays lost: the dragon flying on through the gate under the failed panel is paid
// nothing, records nothing and opens no completed panel.
TEST_F(LevelTest, AFinishWhileTheFailedPanelIsUpNeitherPaysNorRecordsProgress) {
  open(3);
  calibrate();
  gameState.GameBehaviour.Lfail = true;
  // Lets the failure be handled completely before the finish flag is raised, unlike the test where
  // both flags come in one frame.
  engine->runFrames(10);
  ASSERT_TRUE(shown(kFailedPanel));
  gameState.GameBehaviour.Lcom = true;
  engine->runFrame();
  // The flag is consumed even though nothing is paid. Left standing, it would be met again in
  // later frames.
  EXPECT_FALSE(gameState.GameBehaviour.Lcom);
  EXPECT_EQ(prefs.getInt(prefkey::totalscore), 0);
  // Runs past the two seconds of the completed panel, so a panel that was merely delayed would
  // show up here.
  engine->runFrames(125);
  EXPECT_FALSE(shown(kCompletedPanel));
  EXPECT_TRUE(shown(kFailedPanel));
  EXPECT_EQ(prefs.getInt(prefkey::levels0), 0);
  EXPECT_EQ(level()->dump()["outcome"], "failed");
}

TEST_F(LevelTest, APauseBeforeTheCompletedPanelHoldsItUntilTwoSecondsOfPlayHavePassed) {
  open(1);
  calibrate();
  gameState.GameBehaviour.Lcom = true;
  // Half a second of play passes before the pause. After the resume 60 frames bring it to 1.5
  // seconds, too early for the panel, and 35 more to 125 frames, just over two seconds.
  engine->runFrames(30);
  click(kPauseButton);
  engine->runFrames(300);  // five seconds of frames, no game time
  EXPECT_FALSE(shown(kCompletedPanel));
  click(kPauseResume);
  engine->runFrames(60);
  EXPECT_FALSE(shown(kCompletedPanel));
  engine->runFrames(35);
  EXPECT_TRUE(shown(kCompletedPanel));
}

TEST_F(LevelTest, FailureAndFinishInOneFrameTheFailureDecides) {
  open(2);
  calibrate();
  gameState.GameBehaviour.Lfail = true;
  gameState.GameBehaviour.Lcom = true;
  engine->runFrame();
  // Both flags are cleared in the same frame, so the finish that lost is not paid in the next one.
  EXPECT_FALSE(gameState.GameBehaviour.Lfail);
  EXPECT_FALSE(gameState.GameBehaviour.Lcom);
  EXPECT_TRUE(shown(kFailedPanel));
  EXPECT_EQ(prefs.getInt(prefkey::totalscore), 0);
}

// --- commands -------------------------------------------------------------------------------

TEST_F(LevelTest, PauseAsksForTheInterstitialInThe16thFrameAndThePausedLayoutInThe26thWhileTimeIsStopped) {
  open(1);
  calibrate();
  engine->runFrames(10);
  // Drops the calls of the level start, so that the total and the positions checked below cover
  // only the pause.
  ads->calls.clear();
  click(kPauseButton);
  EXPECT_TRUE(shown(kPausePanel));
  EXPECT_FALSE(shown(kGamePlayPanel));
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.f);
  const int64_t pressed = engine->time().frameCount;
  // Time is stopped, so the waits must go by frames and not by game time. The checks fall on both
  // sides of each step: nothing after 15 frames, the interstitial in the 16th, no banners after
  // 25, all of them in the 26th.
  engine->runFrames(15);
  EXPECT_EQ(ads->count("ShowAdmobVexa"), 0);
  engine->runFrame();
  ASSERT_EQ(ads->count("ShowAdmobVexa"), 1);
  EXPECT_EQ(ads->calls.back().first, pressed + 16);
  engine->runFrames(9);
  EXPECT_EQ(ads->count("showBannerTopLeft"), 0);
  engine->runFrame();
  EXPECT_EQ(ads->calls.back().first, pressed + 26);
  // One interstitial and then the seven banner calls of the paused layout, with nothing else
  // between or after.
  EXPECT_EQ(ads->calls.size(), 1u + 7u);
  EXPECT_EQ(ads->calls[1].second, "showBannerTopLeft");
  EXPECT_EQ(ads->calls.back().second, "hideBannertopCentre");
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.f);

  click(kPauseResume);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
  EXPECT_FALSE(shown(kPausePanel));
  EXPECT_TRUE(shown(kGamePlayPanel));
  EXPECT_EQ(banners(), std::vector<std::string>{"bottomCentre"});
}

TEST_F(LevelTest, ResumeSoonAfterPauseStillGetsTheInterstitialAndThePausedLayoutDuringPlay) {
  open(1);
  calibrate();
  click(kPauseButton);
  engine->runFrames(5);
  click(kPauseResume);
  // 5 + 25 = 30 frames since the pause, past both the 16th and the 26th. Resuming does not cancel
  // the waits begun by the pause, so the paused layout replaces the in-play banners during play.
  engine->runFrames(25);
  EXPECT_EQ(ads->count("ShowAdmobVexa"), 1);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
  EXPECT_EQ(banners(), (std::vector<std::string>{"topLeft", "topRight", "bottomRight", "medium"}));
}

TEST_F(LevelTest, PauseTwiceStartsTwoPairsOfRoutines) {
  open(1);
  calibrate();
  level()->GamePlayManage("pause");
  engine->runFrames(3);
  level()->GamePlayManage("pause");
  // The second pause comes 3 frames after the first, so its steps fall in frames 19 and 29, and 43
  // frames cover both pairs. Neither pair replaces the other.
  engine->runFrames(40);
  EXPECT_EQ(ads->count("ShowAdmobVexa"), 2);
  EXPECT_EQ(ads->count("showBannerTopLeft"), 2);
}

TEST_F(LevelTest, EscapePressesThePauseButtonDuringPlayOnly) {
  open(1);
  // The release is only injected here, and the next frame that runs takes it up. The second press
  // therefore has the first one's release before it.
  auto escape = [&] {
    input->injectKey(ew::Key::Escape, true);
    engine->runFrame();
    input->injectKey(ew::Key::Escape, false);
  };
  escape();
  EXPECT_FALSE(shown(kPausePanel));  // behind the calibration panel the pause button is not on screen
  calibrate();
  escape();
  EXPECT_TRUE(shown(kPausePanel));
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.f);
}

TEST_F(LevelTest, HelpStopsTimeAndHidesEveryBannerUntilResumehelp) {
  open(1);
  calibrate();
  click(kHelpButton);
  EXPECT_TRUE(shown(kHelpPanel));
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.f);
  EXPECT_TRUE(banners().empty());
  // Long enough to pass the 16th and 26th frames, where a pause would have made its ad calls.
  engine->runFrames(40);
  EXPECT_EQ(ads->count("ShowAdmobVexa"), 0);  // help asks for no interstitial
  click(kHelpResume);
  EXPECT_FALSE(shown(kHelpPanel));
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
  EXPECT_EQ(banners(), std::vector<std::string>{"bottomCentre"});
}

TEST_F(LevelTest, RestartReloadsTheSameLevelWithTheSameDragonFullHealthAndClearedFlags) {
  gameState.GuiManager.dragon = 4;
  open(5);
  calibrate();
  // Kept only to compare addresses after the reload. It must not be dereferenced then, since the
  // old scene has been replaced.
  const ew::Scene* before = engine->activeScene();
  gameState.GameBehaviour.playerhealth = 30;
  click(kPauseButton);
  gameState.GameBehaviour.Lcom = gameState.GameBehaviour.Lfail = true;  // raised in the frame the button is pressed
  click(kPauseRestart);
  // State is reset within the click itself, before any frame runs, so the reloaded level cannot
  // start with an old failure or finish.
  EXPECT_FALSE(gameState.GameBehaviour.Lcom);
  EXPECT_FALSE(gameState.GameBehaviour.Lfail);
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 100);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
  // The click only asks for the reload. This frame swaps the scene, and the one after it lets the
  // new controller start and pick its layout: level 5 gives layout 4.
  engine->runFrame();
  EXPECT_NE(engine->activeScene(), before);
  EXPECT_EQ(engine->activeScene()->name(), scene::GamePlay);
  engine->runFrame();
  EXPECT_EQ(level()->layout(), 4);
  EXPECT_EQ(dragon()->name(), "Dragon4");
  EXPECT_EQ(gameState.GuiManager.dragonlevel, 5);
}

struct ExitRow {
  const char* panel;     // opened first: pause, completed or failed
  const char* button;
  const char* sceneAfter;
  bool nextAfter;
};

class Exits : public LevelTest, public ::testing::WithParamInterface<ExitRow> {};

TEST_P(Exits, LeaveFullHealthNoDragonAndTheNextFlagAsGiven) {
  const ExitRow row = GetParam();
  gameState.GuiManager.dragon = 3;
  open(7);
  calibrate();
  // A std::string makes the comparisons below go by text, where two char pointers would be
  // compared by address.
  const std::string panel = row.panel;
  if (panel == kPausePanel) click(kPauseButton);
  if (panel == kFailedPanel) gameState.GameBehaviour.playerhealth = 0;
  if (panel == kCompletedPanel) gameState.GameBehaviour.Lcom = true;
  // 130 frames reach past the two-second wait of the completed panel, the slowest of the three to
  // open.
  engine->runFrames(130);
  ASSERT_TRUE(shown(row.panel));
  click(row.button);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 100);
  // The dragon choice is dropped on leaving, while the level number below stays at 7. A restart,
  // by contrast, keeps both.
  EXPECT_EQ(gameState.GuiManager.dragon, 0);
  EXPECT_EQ(gameState.LevelManager.next, row.nextAfter);
  EXPECT_EQ(gameState.GuiManager.dragonlevel, 7);
  engine->runFrame();
  EXPECT_EQ(engine->activeScene()->name(), row.sceneAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, Exits,
                         ::testing::Values(ExitRow{kPausePanel, kPauseHome, scene::Startup, false},
                                           ExitRow{kCompletedPanel, kCompletedHome, scene::Startup, false},
                                           ExitRow{kFailedPanel, kFailedHome, scene::Startup, false},
                                           ExitRow{kCompletedPanel, kCompletedNext, scene::MainMenu, true}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.button); });

TEST_F(LevelTest, UnknownCommandsDoNothing) {
  open(1);
  calibrate();
  const size_t calls = ads->calls.size();
  // Commands match only exactly: a capital letter, a trailing space or an added digit makes them
  // unknown.
  for (const char* c : {"Pause", "pause ", "", "resume2", "HOME"}) level()->GamePlayManage(c);
  // Runs past the 26th frame, so a pause started by mistake would also show in its delayed ad
  // calls.
  engine->runFrames(30);
  EXPECT_EQ(ads->calls.size(), calls);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
  EXPECT_EQ(engine->activeScene()->name(), scene::GamePlay);
  EXPECT_FALSE(shown(kPausePanel));
}

// --- the panels on three screens ------------------------------------------------------------

TEST_F(LevelTest, EveryPanelFitsOnPhoneTabletAndDesktopScreensWithoutOverlappingButtons) {
  open(1);
  const char* panels[] = {kGamePlayPanel, kPausePanel, kHelpPanel, kCompletedPanel, kFailedPanel};
  for (ew::Vec2 screen : {ew::Vec2(1280, 720), ew::Vec2(2400, 1080), ew::Vec2(1024, 768)}) {
    input->setScreenSize(screen);
    for (const char* p : panels) {
      ew::SceneObject* panel = named(p);
      panel->setActive(true);
      std::vector<ew::Rect> buttons;
      // A std::function because the lambda calls itself for the children. It checks every widget
      // in the panel against the screen edges and collects only the buttons for the overlap check.
      std::function<void(ew::SceneObject&)> visit = [&](ew::SceneObject& o) {
        if (auto* w = o.get<ew::Widget>()) {
          const ew::Rect r = w->screenRect();
          // Half a pixel of slack on each side absorbs rounding in the scaled layout.
          EXPECT_GE(r.x, -0.5f) << p << " " << o.name() << " at " << screen.x << "x" << screen.y;
          EXPECT_GE(r.y, -0.5f) << p << " " << o.name();
          EXPECT_LE(r.x + r.w, screen.x + 0.5f) << p << " " << o.name() << " at " << screen.x << "x" << screen.y;
          EXPECT_LE(r.y + r.h, screen.y + 0.5f) << p << " " << o.name();
          if (o.get<ew::Button>()) buttons.push_back(r);
        }
        for (auto& c : o.children()) visit(*c);
      };
      visit(*panel);
      for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
          const ew::Rect &a = buttons[i], &b = buttons[j];
          // Strict comparisons, so two buttons that merely share an edge do not count as
          // overlapping.
          const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
          EXPECT_FALSE(overlap) << p << ": buttons " << i << " and " << j << " overlap at " << screen.x << "x" << screen.y;
        }
      // The in-play panel stays on as it was after the start. The others are hidden again before
      // the next one is measured.
      if (std::string(p) != kGamePlayPanel) panel->setActive(false);
    }
  }
}

// The panels that come up with the paused banners (the corner banners but the bottom-left, and the
// medium rectangle in the bottom-left corner; each grows with the screen's shorter side) keep
// every button clear of them, on wide and on 4:3 screens.
TEST_F(LevelTest, ThePanelsUnderThePausedBannersKeepTheirButtonsClearOfThem) {
  open(1);
  for (ew::Vec2 screen : {ew::Vec2(1280, 720), ew::Vec2(2400, 1080), ew::Vec2(1024, 768), ew::Vec2(1600, 1200)}) {
    input->setScreenSize(screen);
    // The scale is 1 at 1280x720 and 1.5 at 2400x1080, where a 320x50 banner covers 480x75 pixels.
    const float k = std::min(screen.x, screen.y) / 720.f;
    // In order: top left, top right, bottom right and the medium rectangle at the bottom left. y
    // grows downwards, so the lower ones are placed up from screen.y.
    const ew::Rect slots[] = {{0.f, 0.f, 320.f * k, 50.f * k},
                              {screen.x - 320.f * k, 0.f, 320.f * k, 50.f * k},
                              {screen.x - 320.f * k, screen.y - 50.f * k, 320.f * k, 50.f * k},
                              {0.f, screen.y - 250.f * k, 300.f * k, 250.f * k}};
    for (const char* p : {kPausePanel, kCompletedPanel, kFailedPanel}) {
      ew::SceneObject* panel = named(p);
      panel->setActive(true);
      std::vector<ew::Button*> buttons;
      panel->getAllInChildren(buttons);
      // Guards against a pass with nothing to check, as an empty button list would skip the loop
      // below.
      ASSERT_GE(buttons.size(), 3u) << p;
      for (const ew::Button* b : buttons) {
        const ew::Rect r = b->screenRect();
        for (const ew::Rect& a : slots) {
          const bool overlap = r.x < a.x + a.w && a.x < r.x + r.w && r.y < a.y + a.h && a.y < r.y + r.h;
          EXPECT_FALSE(overlap) << p << " " << b->object().name() << " under a banner at " << screen.x << "x" << screen.y;
        }
      }
      panel->setActive(false);
    }
  }
}

}  // namespace
}  // namespace emberwing
