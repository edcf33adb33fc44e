// One outcome per race, in the real gameplay scene: the first of the player's finish, a rival's
// finish, a curtain and the health running out decides it; nothing after it changes it. The
// panels say why and how it went; after the finish the dragon glides out of harm's way.
#include <string>

#include <nlohmann/json.hpp>

#include "game/e2e_harness.h"
#include "engine/ui/Text.h"
#include "flight/FinishGlide.h"
#include "level/LevelManager.h"
#include "platform/path/PathMover.h"
#include "race/GhostSource.h"
#include "race/RaceOutcome.h"
#include "race/RaceTimer.h"
#include "engine/audio/Audio.h"
#include "race/EnemyBullets.h"
#include "race/HeldFire.h"
#include "race/oppoenemy.h"
#include "race/fireforward.h"
#include "race/firebtn.h"
#include "scenes/common/DragonBody.h"
#include "scenes/gameplay/Opponents.h"
#include "state/Prefs.h"

namespace emberwing {
namespace {

// --- the decision alone -----------------------------------------------------------------------

enum class Ev { Finish, Rival2, Rival3, Curtain, Health, Continue };

// One script for the decision: the events are played in order on a fresh outcome, and only the
// state and reason left at the end are checked.
struct OutcomeRow {
  const char* name;
  std::vector<Ev> events;
  RaceOutcome::State state;
  const char* reason;
};
// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// OutcomeRow. Without it a failing row would be printed as raw bytes instead of by its name.
void PrintTo(const OutcomeRow& r, std::ostream* os) { *os << r.name; }

class Decision : public ::testing::TestWithParam<OutcomeRow> {};

TEST_P(Decision, TheFirstEventDecidesAndOnlyContinueAfterTheHealthRanOutReopens) {
  RaceOutcome o;
  for (Ev e : GetParam().events) {
    switch (e) {
      case Ev::Finish: o.win(); break;
      case Ev::Rival2: o.fail(FailCause::RivalFirst, 2); break;
      case Ev::Rival3: o.fail(FailCause::RivalFirst, 3); break;
      case Ev::Curtain: o.fail(FailCause::Curtain, 0); break;
      case Ev::Health: o.fail(FailCause::HealthOut, 0); break;
      case Ev::Continue: o.reopen(); break;
    }
  }
  EXPECT_EQ(o.state(), GetParam().state);
  EXPECT_EQ(o.reason(), GetParam().reason);
}

using S = RaceOutcome::State;
// HealthRivalContinue shows the one case that needs memory. Health fails the race, rival 3
// finishes while that failure stands, and the reopen then yields not an open race but a loss to
// rival 3, so the last Finish is too late. CurtainThenFinish shows that a reopen has no effect on
// a loss for another cause. The names become part of the test names, so they must be unique and
// use only letters and digits here.
INSTANTIATE_TEST_SUITE_P(
    Table, Decision,
    ::testing::Values(OutcomeRow{"WinThenRival", {Ev::Finish, Ev::Rival2, Ev::Health}, S::Won, ""},
                      OutcomeRow{"RivalThenFinish", {Ev::Rival2, Ev::Finish, Ev::Rival3}, S::Failed, "Rival 2 finished first"},
                      OutcomeRow{"CurtainThenFinish", {Ev::Curtain, Ev::Finish, Ev::Continue}, S::Failed, "You touched an energy curtain"},
                      OutcomeRow{"HealthThenFinish", {Ev::Health, Ev::Finish}, S::Failed, "Out of health"},
                      OutcomeRow{"HealthContinueFinish", {Ev::Health, Ev::Continue, Ev::Finish}, S::Won, ""},
                      OutcomeRow{"HealthRivalContinue", {Ev::Health, Ev::Rival3, Ev::Continue, Ev::Finish}, S::Failed, "Rival 3 finished first"},
                      OutcomeRow{"HealthContinueRival", {Ev::Health, Ev::Continue, Ev::Rival2, Ev::Finish}, S::Failed, "Rival 2 finished first"}),
    [](const auto& p) { return std::string(p.param.name); });

// --- in the gameplay scene --------------------------------------------------------------------

class RaceOutcomeE2E : public test::HeadlessGame {
 protected:
  // The level opened here is 4, the number the ghost test expects to find again in dragonlevel
  // after its restart. The last frames let the scene run a little before a test starts to move
  // things.
  void SetUp() override {
    HeadlessGame::SetUp();
    openGamePlay(4);
    calibrate();
    engine->runFrames(5);
  }
  ew::SceneObject* named(const std::string& n) const { return engine->activeScene()->find(n); }
  // Asks for the state in the hierarchy, so a panel that is itself active under a hidden parent
  // counts as hidden. An object that is not found counts as not shown too.
  bool shown(const char* n) const {
    const ew::SceneObject* o = named(n);
    return o && o->activeInHierarchy();
  }
  // Dereferences without a check, so the name must belong to an object in the scene that carries a
  // Text.
  std::string text(const char* n) const { return named(n)->get<ew::Text>()->text; }
  LevelManager* level() const { return engine->findFirst<LevelManager>(); }
  float finishZ() const { return course()->finish.center.z; }
  // Puts rival `n` (1..3) just short of the finish on its own path; it crosses within a second.
  void rivalToTheLine(int n) {
    auto* mover = named(kOpponentName + std::to_string(n))->get<platform::PathMover>();
    // Inside a helper this assertion leaves only the helper, not the test that called it; the test
    // goes on with the failure recorded.
    ASSERT_NE(mover, nullptr);
    const platform::PathCurve& c = mover->curve();
    // Walks the curve in steps of 20 until the height of z comes within 250 of the finish, so the
    // rival lands at most one step beyond that mark. A path that never gets so far ends the walk
    // at the curve's length.
    float d = 0.f;
    while (d < c.length() && c.pointAt(d).z < finishZ() - 250.f) d += 20.f;
    mover->placeAt(d);
  }
  // Puts the player's dragon level on the course just short of the finish.
  void dragonToTheLine() {
    // The identity rotation faces along +z, the direction of the course, so the dragon's own
    // flight carries it over the last 300 units.
    dragon()->transform().setPositionAndRotation({0.f, 500.f, finishZ() - 300.f}, ew::Quat(1.f, 0.f, 0.f, 0.f));
  }
};

TEST_F(RaceOutcomeE2E, AWonRaceStaysWonAndTheDragonGlidesToAStopOutOfHarmsWay) {
  dragonToTheLine();
  ASSERT_TRUE(runUntil([&] { return finishPaid(); }, 120));
  // Taken before the rivals arrive, so the later comparison shows that nothing was paid a second
  // time.
  const int paid = prefs.getInt(prefkey::totalscore);
  EXPECT_EQ(paid, 800);
  EXPECT_FALSE(flight()->enabled());
  EXPECT_FALSE(dragon()->findChild(kDragonHitBox)->activeSelf());  // nothing can hit it now
  // All three rivals cross after the win. Each crossing would lose a race that was still open.
  for (int n = 1; n <= 3; ++n) rivalToTheLine(n);
  gameState.GameBehaviour.playerhealth = -4;  // a last shot on the way out changes nothing either
  // Twenty seconds at 60 frames a second, ample for the rivals to cross and for the glide to play
  // out.
  engine->runFrames(60 * 20);
  EXPECT_FALSE(failedPanelUp());
  EXPECT_TRUE(shown(kCompletedPanel));
  EXPECT_EQ(prefs.getInt(prefkey::totalscore), paid);
  EXPECT_EQ(level()->dump()["outcome"], "won");
  const float z = dragon()->transform().position().z;
  // The glide may carry the dragon at most kRunOut past the finish; the extra unit is tolerance.
  EXPECT_LE(z, finishZ() + FinishGlide::kRunOut + 1.f);  // well short of the end wall
  // One more second. If the dragon were still gliding, its z would drift more than 5 units from
  // the value just read.
  engine->runFrames(60);
  EXPECT_NEAR(dragon()->transform().position().z, z, 5.f) << "the glide comes to rest";
  // The place is fixed at the player's own finish, so the three rivals who came in during those
  // twenty seconds do not lower it.
  EXPECT_EQ(text("FinishPlace"), "1st");
  EXPECT_NE(text("FinishTime"), "0:00.0");
}

TEST_F(RaceOutcomeE2E, ARivalFirstIsNamedWithTheDistanceLeftAndTheLaterFinishPaysNothing) {
  rivalToTheLine(2);
  ASSERT_TRUE(runUntil([&] { return failedPanelUp(); }, 120));
  EXPECT_EQ(text("FailReason"), "Rival 2 finished first");
  EXPECT_NE(text("DistanceLeft").find("left to the finish"), std::string::npos);
  // Continue is offered only when the health ran out; a rival's finish cannot be reopened.
  EXPECT_FALSE(shown(kFailedContinue));
  // A further rival and then the player reach the line after the decision. Neither may replace the
  // reason or bring a payment, so the panel must still name rival 2.
  rivalToTheLine(3);
  dragonToTheLine();
  engine->runFrames(60 * 4);
  EXPECT_FALSE(finishPaid());
  EXPECT_FALSE(shown(kCompletedPanel));
  EXPECT_EQ(text("FailReason"), "Rival 2 finished first");
  EXPECT_EQ(prefs.getInt(prefkey::levels0), 0);
}

TEST_F(RaceOutcomeE2E, ACurtainSaysSo) {
  // Guards the front() below, which is undefined on an empty list.
  ASSERT_FALSE(course()->curtains.empty());
  const CourseBox& curtain = course()->curtains.front();
  // Half the curtain's depth plus 20 puts the dragon 20 units before the near face. With a depth
  // of 40 that is 40 units before the centre. The dragon then flies into it by itself, so the real
  // contact is tested.
  dragon()->transform().setPosition(curtain.center - ew::Vec3(0.f, 0.f, curtain.size.z / 2.f + 20.f));
  ASSERT_TRUE(runUntil([&] { return failedPanelUp(); }, 60));
  EXPECT_EQ(text("FailReason"), "You touched an energy curtain");
  EXPECT_FALSE(shown(kFailedContinue));
}

TEST_F(RaceOutcomeE2E, ContinueAfterTheHealthRanOutResumesTheRaceAndTheFinishThenPays) {
  // Sets the shared game state directly instead of taking hits; the scene notices the empty health
  // on a later frame.
  gameState.GameBehaviour.playerhealth = 0;
  ASSERT_TRUE(runUntil([&] { return failedPanelUp(); }, 5));
  EXPECT_EQ(text("FailReason"), "Out of health");
  ASSERT_TRUE(shown(kFailedContinue));
  named(kFailedContinue)->get<ew::Button>()->click();
  // No frame runs between the click and this check, so the click itself has to close the panel.
  EXPECT_FALSE(failedPanelUp());
  EXPECT_EQ(level()->dump()["outcome"], "open");
  dragonToTheLine();
  ASSERT_TRUE(runUntil([&] { return finishPaid(); }, 120));
  // The payment comes before the panel. These 130 frames, a little over two seconds, give the
  // panel time to appear.
  engine->runFrames(130);
  EXPECT_TRUE(shown(kCompletedPanel));
}

TEST_F(RaceOutcomeE2E, ARivalThatFinishedWhileTheHealthPanelWasUpDecidesTheRaceAtContinue) {
  gameState.GameBehaviour.playerhealth = 0;
  ASSERT_TRUE(runUntil([&] { return failedPanelUp(); }, 5));
  // The failed panel is up, yet the rival still has to fly on and cross the line. That only works
  // if the rivals' movement does not stop with the player's failure.
  rivalToTheLine(1);
  // A second and a half, since the rival needs up to one second to cross.
  engine->runFrames(90);
  named(kFailedContinue)->get<ew::Button>()->click();
  // The click may close the panel for a moment; after a single frame it must be up again, now for
  // the rival and without Continue.
  engine->runFrame();
  EXPECT_TRUE(failedPanelUp());
  EXPECT_FALSE(shown(kFailedContinue));
  EXPECT_EQ(text("FailReason"), "Rival 1 finished first");
  dragonToTheLine();
  engine->runFrames(60 * 3);
  EXPECT_FALSE(finishPaid());
}

// --- the race's controls ----------------------------------------------------------------------

class RaceControls : public RaceOutcomeE2E {
 protected:
  // The key goes down for one frame and up for the next. Without the release a second call would
  // find the key still held and would not count as a new press.
  void escape() {
    input->injectKey(ew::Key::Escape, true);
    engine->runFrame();
    input->injectKey(ew::Key::Escape, false);
    engine->runFrame();
  }
};

TEST_F(RaceControls, EscapeClosesThePanelThatIsUpAndOpensNoOtherOverIt) {
  escape();
  EXPECT_TRUE(shown(kPausePanel));
  escape();
  EXPECT_FALSE(shown(kPausePanel));
  // Closing the pause panel must also let the time run again, or the race would stay frozen behind
  // it.
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);

  named(kHelpButton)->get<ew::Button>()->click();
  ASSERT_TRUE(shown(kHelpPanel));
  escape();
  EXPECT_FALSE(shown(kHelpPanel));
  // The same key press both closes panels and opens the pause panel, so the one that closes the
  // help must not go on to open the pause.
  EXPECT_FALSE(shown(kPausePanel));
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
}

TEST_F(RaceControls, EscapeDoesNothingOverTheFailedOrTheCompletedPanel) {
  rivalToTheLine(1);
  ASSERT_TRUE(runUntil([&] { return failedPanelUp(); }, 120));
  escape();
  EXPECT_FALSE(shown(kPausePanel));
  // Escape must not dismiss the failed panel either, as it does the pause and help panels.
  EXPECT_TRUE(failedPanelUp());
}

TEST_F(RaceControls, HoldingFireKeepsFiringAndTheRaceShowsNoSwap) {
  EXPECT_FALSE(shown("Fire2"));
  // Counts the fireballs alive at this moment. The measure is taken after one second, well within
  // a fireball's six seconds of life, so none has burnt out by then.
  auto fireballs = [&] { return engine->findAll<fireforward>().size(); };
  const size_t before = fireballs();
  input->injectKey(ew::Key::Space, true);  // holds "Fire1" and presses the fire control
  engine->runFrames(60);                   // one second held
  const size_t held = fireballs() - before;
  const HeldFire* repeat = named(kFireButton)->get<HeldFire>();
  ASSERT_NE(repeat, nullptr);
  // The repeats fall at 0.4 and 0.8 seconds; the next would come at 1.2, after the release. With
  // the press itself that makes three fireballs.
  EXPECT_EQ(repeat->repeats(), 2);
  input->injectKey(ew::Key::Space, false);
  engine->runFrames(60);
  EXPECT_EQ(held, 1u + 2u) << "the press, then one every 0.4 s while held";
  EXPECT_EQ(repeat->repeats(), 2) << "nothing after the release";
}

// --- the race's sounds -------------------------------------------------------------------------

class RaceSounds : public RaceOutcomeE2E {
 protected:
  // How many voices of the clip named `name` have started.
  int heard(const std::string& name) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise. The history holds voices that were
    // started, so a clip counts even after it has ended.
    for (const ew::Audio::Played& p : ew::Audio::of(*engine)->history()) n += p.clip == name;
    return n;
  }
};

TEST_F(RaceSounds, TheCompletedFanfareAtTheFinish) {
  dragonToTheLine();
  ASSERT_TRUE(runUntil([&] { return finishPaid(); }, 120));
  EXPECT_EQ(heard("completed"), 1);
  EXPECT_EQ(heard("failed"), 0);
}

TEST_F(RaceSounds, TheFailedFanfareOnceForTheRaceLost) {
  rivalToTheLine(1);
  // Two rivals finish in the same race, but only the first finish decides it, so the second must
  // not start the fanfare again.
  rivalToTheLine(2);
  ASSERT_TRUE(runUntil([&] { return failedPanelUp(); }, 120));
  engine->runFrames(120);  // the second rival comes in too
  EXPECT_EQ(heard("failed"), 1);
}

TEST_F(RaceSounds, ARockStruckAFireballLaunchedOneLandingAndATurretShotStriking) {
  const ObstacleDef* wall = nullptr;
  // The check on the pointer keeps the first wall found and ignores the later ones.
  for (const ObstacleDef& o : course()->obstacles)
    if (!wall && o.shape == ObstacleShape::Wall) wall = &o;
  ASSERT_NE(wall, nullptr);
  // Picks the side of the course away from the first gap. A gap at x = 200 sends the dragon to 60
  // inside xMin; one at -200 sends it to 60 inside xMax. In front of the gap it would fly through
  // and strike nothing.
  const float side = wall->gaps.front().x > 0.f ? course()->bounds.xMin + 60.f : course()->bounds.xMax - 60.f;
  dragon()->transform().setPosition({side, 80.f, wall->position.z - 150.f});  // far from its gap
  ASSERT_TRUE(runUntil([&] { return heard("explosion") > 0; }, 120)) << "the impact";

  // Fires through the control's own method, without a key, so holding and repeating play no part
  // and exactly one sound is due.
  named(kFireButton)->get<firebtn>()->fire();
  EXPECT_EQ(heard("fireball"), 1);

  ew::SceneObject& ball = engine->create("ball");
  // The opponent's reaction goes by this tag, so a bare object with no fireball component is
  // enough. The trigger is called by hand because no collider is there to cause it.
  ball.setTag(tag::firebullet);
  named(kOpponentName + std::string("1"))->get<oppoenemy>()->onTriggerEnter(ball);
  EXPECT_EQ(heard("fruits"), 1);

  ew::SceneObject& shot = engine->create("shot");
  auto& bullet = shot.add<EnemyBullets>();
  // The shot is handed the dragon's hit box, the child object that takes contacts, and not the
  // dragon itself.
  bullet.onTriggerEnter(*dragon()->findChild(kDragonHitBox));
  EXPECT_EQ(heard("knife"), 1);
}

}  // namespace
}  // namespace emberwing

namespace emberwing {
namespace {

TEST_F(RaceOutcomeE2E, TheCompletedPanelShowsTheRacesTimeAndRaceTheGhostRacesTheOwnBestAgain) {
  dragonToTheLine();
  // Waits for the panel and not just for the payment, because the texts read below belong to it.
  ASSERT_TRUE(runUntil([&] { return shown(kCompletedPanel); }, 400));
  const RaceTimer* timer = engine->findFirst<RaceTimer>();
  ASSERT_TRUE(timer && timer->times().finished);
  // The expected text is built from the timer's own result, so the test does not depend on how
  // long the flight took.
  EXPECT_EQ(text("FinishTime"), "TIME " + RaceTimer::formatTime(timer->times().timeMs));
  EXPECT_EQ(text("BestTime"), "") << "a store in memory keeps no best run";
  EXPECT_EQ(text("TimeDifference"), "");
  EXPECT_FALSE(shown(kCompletedGhost)) << "no best run kept, no ghost to race";

  // Chooses a run file as the ghost first, so that there is a choice for the restart to clear. The
  // level of 0 checked below is the cleared state.
  raceWithGhostFrom(4, "/tmp/emberwing-no-such-world-record.run");
  level()->GamePlayManage("raceghost");
  engine->runFrames(2);
  EXPECT_EQ(gameState.RaceGhost.level, 0) << "racing the ghost races the own best, not the chosen file";
  EXPECT_FALSE(shown(kCompletedPanel)) << "the level starts again";
  EXPECT_EQ(level()->dump()["outcome"], "open");
  EXPECT_EQ(gameState.GuiManager.dragonlevel, 4);
}

TEST(CompletedPanel, TheDifferenceToTheBestIsSignedToTheMillisecond) {
  // The sign comes first and zero takes a plus. -250 keeps its minus although its whole seconds
  // are 0. 59999 is the last value without minutes; 62500 is one minute, two seconds and 500 ms,
  // where the seconds are padded to "02".
  const std::pair<int64_t, const char*> cases[] = {
      {1130, "+1.130"}, {-250, "-0.250"}, {0, "+0.000"}, {62500, "+1:02.500"}, {-61001, "-1:01.001"}, {59999, "+59.999"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(LevelManager::formatDifference(ms), text) << ms;
}

}  // namespace
}  // namespace emberwing
