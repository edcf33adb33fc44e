// The race end to end, headless, in the gameplay scene: on every layout the autopilot (speed-up,
// boosts, fireballs) beats the three opponents, and a pilot who only cruises loses to one of them
// at the finish; the read-outs fit the screen; the state dump shows the race.
#include <cstdio>

#include <nlohmann/json.hpp>
#include <iterator>

#include "app/autopilot/Autopilot.h"
#include "game/e2e_harness.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/BlobShadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "platform/path/PathMover.h"
#include "race/fireforward.h"
#include "scenes/gameplay/Opponents.h"
#include "scenes/gameplay/RaceDump.h"
#include "scenes/gameplay/RaceReadouts.h"
#include "scenes/gameplay/RaceTemplates.h"

namespace emberwing {
namespace {

// Taken from the course file table, so a course added there gets both race tests below without a
// change here.
constexpr int kLayouts = int(std::size(kCourseFiles));
// 24000 frames, or 400 seconds at sixty frames a second. It is only a ceiling: a race that neither
// side finishes ends at the ASSERT on over, with the standings printed, instead of running on.
constexpr int kRaceFrames = 60 * 400;

// The parameter is a layout index from 0 to kLayouts - 1. The body of each test picks its pilot
// first and then opens the layout, so there is no SetUp here that opens the scene.
class RaceE2E : public test::HeadlessGame, public ::testing::WithParamInterface<int> {
 protected:
  // Level k + 1 plays layout k.
  void openLayout(int k) { openGamePlay(k + 1); }
  // Looked up afresh on each call and recognised by the PathMover component alone. Anything else
  // in the scene that carried one would be counted as an opponent, which the check for exactly
  // three would catch.
  std::vector<platform::PathMover*> opponents() const { return engine->findAll<platform::PathMover>(); }
  // The harness owns the autopilot through extra, so the reference holds only until extra is
  // assigned again. The race tests never call calibrate(): the autopilot has to get past the
  // calibration panel by itself.
  Autopilot& pilot(Autopilot::Options o) {
    extra = std::make_unique<Autopilot>(*engine, o);
    return static_cast<Autopilot&>(*extra);
  }
  // The whole race state as one line of JSON, for failure messages: a lost race can then be
  // understood from the test log alone.
  std::string standings() const { return dumpRace(*engine).dump(); }
};

// Wins the race with the default options, then keeps the scene running to see that the win holds.
// The three conditions that matter along the way are gathered while the race runs, since the final
// state alone would not show them.
TEST_P(RaceE2E, TheAutopilotWinsWithFireballs) {
  Autopilot& ap = pilot({});
  openLayout(GetParam());
  ASSERT_EQ(opponents().size(), 3u);
  bool struck = false, hitAnOpponent = false;
  // Either outcome stops the run, so a lost race fails quickly with its own message. The two flags
  // are latched with |= because an effect or a burning opponent seen in mid-race may be gone again
  // by the finish.
  const bool over = runUntil([&] {
    struck |= engine->findByName("HitEffect") != nullptr;  // the hull's obstacle effect
    // Each opponent must have a child called Burning, active or not, as the result of findChild is
    // used without a check.
    for (auto* o : opponents()) hitAnOpponent |= o->object().findChild("Burning")->activeSelf();
    return finishPaid() || failedPanelUp();
  }, kRaceFrames);
  ASSERT_TRUE(over) << standings();
  EXPECT_TRUE(finishPaid()) << course()->name << ": " << standings();
  EXPECT_FALSE(failedPanelUp()) << course()->name << ": " << standings();
  // The z at which an opponent's centre stands when its front touches the near face of the finish
  // box. With a box centred at 10000 and 40 deep, and a radius of 10, that would be 10000 - 20 -
  // 10 = 9970.
  const float finishLine = course()->finish.center.z - course()->finish.size.z / 2 - kOpponentRadius;
  for (auto* o : opponents()) EXPECT_LT(o->object().transform().position().z, finishLine) << course()->name << " " << o->object().name();
  EXPECT_EQ(engine->findByName(kPositionText)->get<ew::Text>()->text, "1") << course()->name;
  EXPECT_GT(ap.fireballsFired(), 0) << course()->name;
  EXPECT_TRUE(hitAnOpponent) << course()->name << ": no fireball found its mark";
  EXPECT_FALSE(struck) << course()->name << ": the autopilot struck an obstacle";
  // From a full 100 this allows 60 points of loss, which is thirty hits at 2 each.
  EXPECT_GE(gameState.GameBehaviour.playerhealth, 40) << course()->name << ": turret shots and fireballs cost 2 each";
  std::printf("%s: won after %.1f s of game time, %d fireballs, health %d; %s\n", course()->name.c_str(), engine->time().time,
              ap.fireballsFired(), gameState.GameBehaviour.playerhealth, standings().c_str());
  engine->runFrames(60 * 30);  // the opponents come in behind: the race stays won
  EXPECT_FALSE(failedPanelUp()) << course()->name << ": " << standings();
}

// The counterpart of the winning run: with speed-up, boost and fire all off the race must be lost.
// This keeps the opponents fast enough to matter on each layout.
TEST_P(RaceE2E, APilotWhoOnlyCruisesLosesToAnOpponentAtTheFinish) {
  Autopilot::Options cruise;
  cruise.speedUp = false;
  cruise.boost = false;
  cruise.fire = false;
  pilot(cruise);
  openLayout(GetParam());
  const bool over = runUntil([&] { return finishPaid() || failedPanelUp(); }, kRaceFrames);
  ASSERT_TRUE(over) << standings();
  EXPECT_TRUE(failedPanelUp()) << course()->name;
  EXPECT_FALSE(finishPaid()) << course()->name;
  const float finishLine = course()->finish.center.z - course()->finish.size.z / 2 - kOpponentRadius;
  // A raised failure panel does not say why the level failed. At least one opponent at or past the
  // line, together with health above zero further down, pins the cause to losing the race.
  int arrived = 0;
  for (auto* o : opponents()) arrived += o->object().transform().position().z >= finishLine ? 1 : 0;
  EXPECT_GE(arrived, 1) << course()->name << ": the level failed, but not at the finish: " << standings() << " player at "
                        << dragon()->transform().position().z;
  EXPECT_GT(gameState.GameBehaviour.playerhealth, 0) << course()->name;
}

// Range leaves out its end, so the cases run from Layout0 to the last index, kLayouts - 1.
INSTANTIATE_TEST_SUITE_P(Layouts, RaceE2E, ::testing::Range(0, kLayouts),
                         [](const auto& caseInfo) { return "Layout" + std::to_string(caseInfo.param); });

// Opens nothing by itself: some tests need the autopilot in place before the scene opens, others
// calibrate by hand.
class RaceScreen : public test::HeadlessGame {};

TEST_F(RaceScreen, EveryOpponentCastsAShadowOnTheCourseFloor) {
  openGamePlay();
  calibrate();
  engine->runFrames(30);
  const auto movers = engine->findAll<platform::PathMover>();
  ASSERT_EQ(movers.size(), 3u);
  for (const platform::PathMover* m : movers) {
    const ew::BlobShadow* shadow = m->object().get<ew::BlobShadow>();
    ASSERT_NE(shadow, nullptr) << m->object().name();
    EXPECT_FLOAT_EQ(shadow->groundHeight, course()->bounds.floor);
    // alphaAt takes the height above the ground, not the world height, hence the subtraction.
    EXPECT_GT(shadow->alphaAt(m->object().transform().position().y - shadow->groundHeight), 0.f) << "a racing opponent is low enough to show one";
  }
}

TEST_F(RaceScreen, ReadOutsFitAndStayReadableBesideTheControls) {
  openGamePlay();
  calibrate();
  engine->runFrames(30);
  ew::SceneObject* strip = engine->findByName(kRaceReadouts);
  ASSERT_NE(strip, nullptr);
  ew::SceneObject* panel = strip->parent();
  // A 16:9 and a wider 20:9 screen. The layout is measured again after each change of size, so the
  // rectangles must not be kept from one pass to the next.
  for (ew::Vec2 screen : {ew::Vec2(1280.f, 720.f), ew::Vec2(2400.f, 1080.f)}) {
    input->setScreenSize(screen);
    const ew::Rect box = strip->get<ew::Widget>()->screenRect();
    std::vector<ew::Widget*> parts;
    strip->getAllInChildren(parts);
    // Keeps the loop below from passing on an empty or half-built strip.
    ASSERT_GE(parts.size(), 10u);
    for (ew::Widget* w : parts) {
      const ew::Rect r = w->screenRect();
      EXPECT_TRUE(r.x >= 0.f && r.y >= 0.f && r.x + r.w <= screen.x && r.y + r.h <= screen.y) << w->object().name() << " at " << screen.x;
      // Half a pixel of slack absorbs rounding when the canvas is scaled to the screen.
      EXPECT_TRUE(r.x >= box.x - 0.5f && r.x + r.w <= box.x + box.w + 0.5f && r.y + r.h <= box.y + box.h + 0.5f) << w->object().name();
      if (auto* t = dynamic_cast<ew::Text*>(w)) {
        // The font size is in canvas units; times the canvas scale it is the height in screen
        // pixels. A size of 24 on a canvas scaled by 0.5 gives 12 and would fail.
        EXPECT_GE(t->fontSize * w->canvasScale(), 16.f) << w->object().name();
      }
      if (dynamic_cast<ew::Slider*>(w)) {
        EXPECT_GE(r.h, 12.f) << w->object().name();
      }
    }
    // Only the strip's direct siblings on the panel are compared, and hidden ones are passed over,
    // since they cannot cover anything.
    for (const auto& child : panel->children()) {
      if (child.get() == strip) continue;
      const ew::Widget* other = child->get<ew::Widget>();
      if (!other || !child->activeSelf()) continue;
      const ew::Rect r = other->screenRect();
      // Two rectangles are clear of each other as soon as one axis separates them. Edges that just
      // touch count as apart.
      const bool apart = r.x >= box.x + box.w || r.x + r.w <= box.x || r.y >= box.y + box.h || r.y + r.h <= box.y;
      EXPECT_TRUE(apart) << child->name() << " overlaps the race read-outs at " << screen.x << "x" << screen.y;
    }
  }
}

TEST_F(RaceScreen, TheSpeedGaugeShowsTheDragonsSpeedAsAShareOfTheBoostSpeed) {
  openGamePlay();
  calibrate();
  auto* gauge = engine->findByName(kSpeedGauge)->get<ew::Slider>();
  const ew::RigidBody* body = dragon()->get<ew::RigidBody>();
  float last = -1.f;
  for (int second = 0; second < 3; ++second) {
    engine->runFrames(60);
    // The same share the gauge should show, capped at 1: a speed of half kBoostSpeed gives 0.5,
    // and anything above it still gives 1.
    const float expected = std::min(glm::length(body->velocity()) / FlightSystem::kBoostSpeed, 1.f);
    EXPECT_NEAR(gauge->value(), expected, 1e-4f);
    EXPECT_GT(gauge->value(), 0.f);
    last = gauge->value();
  }
  EXPECT_LT(last, 1.f);  // cruising is far from the boost speed
}

TEST_F(RaceScreen, EachTapOfTheFireButtonOrItsKeyLaunchesOneFireballAboveTheDragonsNose) {
  openGamePlay();
  calibrate();
  engine->runFrame();
  auto* fire = engine->findByName(kFireButton)->get<ew::Button>();
  auto fireballs = [&] { return engine->findAll<fireforward>().size(); };
  // Both taps are over before a frame runs, so a button that was only polled for its held state
  // would launch nothing. The taps themselves have to be counted.
  fire->press();
  fire->release();
  fire->press();  // two taps within one frame: two fireballs
  fire->release();
  engine->runFrame();
  ASSERT_EQ(fireballs(), 2u);
  const ew::Transform& d = dragon()->transform();
  // Turning the offset by the inverse rotation gives it in the dragon's own axes, so z means ahead
  // of the nose and y above it, whatever the heading.
  const ew::Vec3 local = glm::inverse(d.rotation()) * (engine->findAll<fireforward>()[0]->object().transform().position() - d.position());
  EXPECT_GT(local.z, 10.f);
  EXPECT_GT(local.y, 10.f) << "clear of the dragon's line of flight";

  input->injectKey(ew::Key::Space, true);
  engine->runFrame();
  input->injectKey(ew::Key::Space, false);
  engine->runFrames(3);  // held for a few frames: one fireball
  // The two from the button plus one from the key.
  EXPECT_EQ(fireballs(), 3u);
  engine->runFrames(120);  // the dragon passes beneath them while they wait to arm
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 100) << "the dragon flew into its own fireball";
}

TEST_F(RaceScreen, FireballsAndTurretShotsCatchTheDragonFromBehindAtTheTopSpeedBand) {
  Autopilot::Options steady;  // flies the line at the top band, no boost, no fireballs of its own
  steady.boost = false;
  steady.fire = false;
  extra = std::make_unique<Autopilot>(*engine, steady);
  openGamePlay();
  // Time for the autopilot to calibrate and reach the top band. The speed check that follows makes
  // sure the shots really have a fast target to catch.
  engine->runFrames(150);
  ASSERT_GT(glm::length(dragon()->get<ew::RigidBody>()->velocity()), 900.f);
  const int before = gameState.GameBehaviour.playerhealth;
  // Works from the dragon's place at the moment of the call, so the second shot starts behind
  // where the dragon has flown to by then.
  auto behind = [&](float d) { return dragon()->transform().position() - dragon()->transform().forward() * d; };
  // The identity rotation faces +z, down the course and toward the dragon.
  engine->spawn(enemyFireball(), behind(300.f), ew::Quat(1.f, 0.f, 0.f, 0.f));
  engine->runFrames(60);
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, before - 2) << "the fireball never caught the dragon";
  engine->spawn(turretShot(), behind(400.f), ew::Quat(1.f, 0.f, 0.f, 0.f));
  engine->runFrames(90);
  // Counted from the same starting value, so both hits must have landed exactly once: 100, then
  // 98, then 96.
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, before - 4) << "the turret shot never caught the dragon";
}

TEST_F(RaceScreen, TheDumpShowsOpponentsDistancesPositionAndFireballs) {
  extra = std::make_unique<Autopilot>(*engine);
  openGamePlay();
  // The dump can only show a player's fireball once one has been fired, so the test waits up to
  // ten seconds for the autopilot's first.
  ASSERT_TRUE(runUntil([&] { return engine->findAll<fireforward>().size() > 0; }, 600));
  engine->runFrames(5);
  const nlohmann::json race = dumpRace(*engine);
  ASSERT_EQ(race["opponents"].size(), 3u) << race.dump();
  for (const auto& o : race["opponents"]) {
    EXPECT_GT(o["progress"].get<float>(), 0.f);
    EXPECT_GT(o["speed"].get<float>(), 0.f);
    EXPECT_EQ(o["position"].size(), 3u);
  }
  EXPECT_EQ(race["distances"]["opponents"].size(), 3u);
  EXPECT_GT(race["distances"]["player"].get<float>(), 0.f);
  // The place is dumped as text, and with four racers it is a single digit.
  EXPECT_EQ(race["position"].get<std::string>().size(), 1u);
  EXPECT_GE(race["fireballs"]["player"].get<int>(), 1);
}

}  // namespace
}  // namespace emberwing
