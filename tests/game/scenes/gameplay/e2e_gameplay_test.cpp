// The gameplay scene end to end, headless: calibration freeze, obstacle hits and recovery,
// deadly curtains, speed bands and boosts, all driven through the player's controls.
#include <cmath>

#include "app/autopilot/Autopilot.h"
#include "game/e2e_harness.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/HoldButton.h"
#include "course/CourseGeometry.h"
#include "state/Prefs.h"

namespace emberwing {
namespace {

class GamePlayE2E : public test::HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    openGamePlay();
    ASSERT_NE(dragon(), nullptr);
    ASSERT_NE(course(), nullptr);
    input->setAcceleration({0.f, 0.f, -1.f});  // the device lies flat: level flight after calibration
  }
  // Puts the dragon somewhere before it is given control (the test's own set-up, not play).
  void placeDragon(const ew::Vec3& p) { dragon()->transform().setPosition(p); }
  ew::SceneObject* named(const char* n) const { return engine->activeScene()->find(n); }
};

// The view behind the calibration panel is the chase view, from where it settles behind the dragon,
// also when the stored view toggle says its last request was already handled (a second run).
class GamePlayStartView : public test::HeadlessGame {};

TEST_F(GamePlayStartView, CalibrationShowsTheDragonFromTheChaseView) {
  for (const int stored : {0, 10}) {
    if (stored) {  // a second run of the game on the same save
      TearDown();
      SetUp();
    }
    prefs.setInt(prefkey::enemyactivez, stored);
    openGamePlay();
    engine->runFrames(20);
    const ew::SceneObject* d = dragon();
    ASSERT_NE(d, nullptr);
    const ew::SceneObject* head = d->findChild("HeadCam");
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->activeInHierarchy()) << "stored toggle " << stored;
    const ew::SceneObject* cam = engine->activeScene()->find("Camera");
    ASSERT_NE(cam, nullptr);
    const ew::Vec3 toDragon = d->transform().position() - cam->transform().position();
    EXPECT_LT(toDragon.y, 0.f) << "above the dragon";
    EXPECT_GT(glm::dot(glm::normalize(toDragon), cam->transform().forward()), 0.9f) << "looking at it";
  }
}

TEST_F(GamePlayStartView, TheBoostCounterShowsTheStoredBoosts) {
  prefs.setInt(prefkey::boost, 3);
  openGamePlay();  // a level start from the grid grants one more
  const ew::SceneObject* count = engine->activeScene()->find("BOOST");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->get<ew::Text>()->text, std::to_string(prefs.getInt(prefkey::boost))) << "the dragon writes the count it starts with";
  EXPECT_NE(count->get<ew::Text>()->text, "0");
}

TEST_F(GamePlayE2E, WaitsFrozenBehindTheCalibrationPanelUntilTheButton) {
  const ew::Vec3 start = dragon()->transform().position();
  engine->runFrames(120);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.f);
  EXPECT_EQ(dragon()->transform().position(), start);
  EXPECT_TRUE(named(kPanelAdjust)->activeSelf());
  EXPECT_FALSE(named(kGamePlayPanel)->activeSelf());

  calibrate();
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
  EXPECT_FALSE(named(kPanelAdjust)->activeSelf());
  EXPECT_TRUE(named(kGamePlayPanel)->activeSelf());
  engine->runFrames(60);
  const ew::Vec3 moved = dragon()->transform().position() - start;
  EXPECT_GT(moved.z, 150.f);  // about a second at cruise
  EXPECT_LT(std::fabs(moved.x), 5.f);
}

// A point inside the solid part of the first wall, at the racing line's height but off its gaps.
ew::Vec3 solidWallPoint(const CourseLayout& c, float& wallZ) {
  for (size_t i = 0; i < c.obstacles.size(); ++i) {
    const ObstacleDef& o = c.obstacles[i];
    if (o.shape != ObstacleShape::Wall) continue;
    const auto parts = solidsOf(o, c.bounds, int(i));
    for (float x = c.bounds.xMin + 100.f; x < c.bounds.xMax - 100.f; x += 20.f) {
      const ew::Vec3 p{x, o.gaps[0].y, o.position.z};
      if (std::fabs(x - o.gaps[0].x) < o.gaps[0].width) continue;
      bool inside = false;
      for (auto& s : parts) inside |= distanceTo(s, p) < -20.f;  // well inside, clear of the gap's edges
      if (inside) {
        wallZ = o.position.z;
        return p;
      }
    }
  }
  ADD_FAILURE() << "no wall in the course";
  return {};
}

TEST_F(GamePlayE2E, SolidObstacleCostsSixHealthLiftsThrowsBackAndReturnsControl) {
  float wallZ = 0.f;
  const ew::Vec3 aim = solidWallPoint(*course(), wallZ);
  placeDragon({aim.x, aim.y, wallZ - 300.f});
  calibrate();

  ew::Vec3 before{0.f}, struck{0.f};
  ASSERT_TRUE(runUntil([&] {
    if (gameState.GameBehaviour.playerhealth < 100) return true;
    before = dragon()->transform().position();
    return false;
  }, 600));
  struck = dragon()->transform().position();
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 94);
  EXPECT_NEAR(struck.y - before.y, 15.f, 1.f);
  EXPECT_LT(struck.z, wallZ);
  EXPECT_FALSE(flight()->enabled());
  EXPECT_FALSE(engine->findFirst<PlayerController>()->enabled());

  // Slow motion, then 300 back along z, level, keeping x and y.
  ASSERT_TRUE(runUntil([&] { return dragon()->transform().position().z < struck.z - 100.f; }, 60 * 10));
  const ew::Vec3 back = dragon()->transform().position();
  EXPECT_NEAR(back.z, struck.z - 300.f, 0.5f);
  EXPECT_NEAR(back.x, struck.x, 0.5f);
  EXPECT_NEAR(back.y, struck.y, 0.5f);
  EXPECT_LT(ew::angleBetween(dragon()->transform().rotation(), ew::Quat(1, 0, 0, 0)), 0.5f);

  // Control returns after the recovery and the dragon flies on.
  ASSERT_TRUE(runUntil([&] { return flight()->enabled(); }, 60 * 10));
  EXPECT_TRUE(engine->findFirst<PlayerController>()->enabled());
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
  const float z0 = dragon()->transform().position().z;
  engine->runFrames(30);
  EXPECT_GT(dragon()->transform().position().z, z0 + 50.f);
  EXPECT_FALSE(failedPanelUp());
}

TEST_F(GamePlayE2E, FlyingIntoAnEnergyCurtainRaisesLfailWithoutCostingHealth) {
  const CourseBox* curtain = nullptr;
  for (auto& c : course()->curtains)
    if (c.center.y < course()->bounds.top && (!curtain || c.center.z < curtain->center.z)) curtain = &c;
  ASSERT_NE(curtain, nullptr);
  placeDragon({curtain->center.x, curtain->center.y, curtain->center.z - 200.f});
  calibrate();
  ASSERT_TRUE(runUntil([&] { return failedPanelUp(); }, 300));
  // No health lost: the failure is not one of running out, so Continue is not offered.
  EXPECT_FALSE(named(kFailedContinue)->activeSelf());
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 200);  // as the level controller leaves it after a failure
  EXPECT_FALSE(finishPaid());
}

TEST_F(GamePlayE2E, SpeedBandsFollowTheSpeedUpHold) {
  calibrate();
  engine->runFrames(30);  // the start's speed kick has decayed
  ASSERT_EQ(flight()->speedtemporary, 20);
  auto* speedUp = named(kSpeedUpButton)->get<ew::HoldButton>();
  speedUp->press();
  EXPECT_TRUE(gameState.racebtnSpeedup.is_Touched);
  std::vector<float> speeds;
  for (int i = 0; i < 60; ++i) {
    engine->runFrame();
    if (speeds.empty() || speeds.back() != flight()->Speed) speeds.push_back(flight()->Speed);
  }
  EXPECT_EQ(speeds, (std::vector<float>{200.f, 400.f, 500.f, 700.f}));
  EXPECT_EQ(flight()->speedtemporary, 170);
  const float fast = glm::length(dragon()->get<ew::RigidBody>()->velocity());
  EXPECT_GT(fast, 900.f);

  speedUp->release();
  EXPECT_FALSE(gameState.racebtnSpeedup.is_Touched);
  engine->runFrames(20);
  EXPECT_EQ(flight()->speedtemporary, 20);
  EXPECT_FLOAT_EQ(flight()->Speed, 200.f);  // the frame's band step shows band 1 at level 20
  EXPECT_LT(glm::length(dragon()->get<ew::RigidBody>()->velocity()), 260.f);
}

TEST_F(GamePlayE2E, BoostSpendsTheStoredBoostAndEndsAfterThreeSecondsOfGameTime) {
  // The autopilot keeps the dragon on the racing line (no speed-up, no boosts of its own), so
  // the boost the test fires runs its full length without striking anything.
  Autopilot::Options calm;
  calm.speedUp = false;
  calm.boost = false;
  extra = std::make_unique<Autopilot>(*engine, calm);
  ASSERT_TRUE(runUntil([&] { return static_cast<Autopilot*>(extra.get())->calibrated(); }, 120));
  engine->runFrames(5);
  ASSERT_EQ(prefInt(*engine, prefkey::boost), 1);  // one boost is stored when the dragon starts
  ew::SceneObject* button = named(kBoostButton);
  button->get<ew::Button>()->click();
  EXPECT_TRUE(flight()->Boost);
  EXPECT_EQ(prefInt(*engine, prefkey::boost), 0);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.5f);
  EXPECT_FALSE(button->activeSelf());
  const double started = engine->time().time;
  engine->runFrame();
  EXPECT_FLOAT_EQ(flight()->Speed, 1700.f);
  EXPECT_GT(glm::length(dragon()->get<ew::RigidBody>()->velocity()), 1800.f);

  ASSERT_TRUE(runUntil([&] { return !flight()->Boost; }, 60 * 5));
  EXPECT_NEAR(engine->time().time - started, 3.0, 0.03);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 100);
  // A second press with nothing stored does nothing.
  button->get<ew::Button>()->click();
  EXPECT_FALSE(flight()->Boost);
}

}  // namespace
}  // namespace emberwing

namespace emberwing {
namespace {

// The flight controls make way while the keyboard flies the dragon and come back on a touch.
TEST_F(GamePlayE2E, OnScreenControlsHideForTheKeyboardAndReturnOnATouch) {
  calibrate();
  engine->runFrame();
  const std::vector<const char*> controls{"Stick", kFireButton, kSpeedUpButton, kBoostButton};
  auto hiddenCount = [&] {
    int n = 0;
    for (const char* c : controls) n += named(c)->get<ew::Widget>()->hidden;
    return n;
  };
  EXPECT_EQ(hiddenCount(), 0);

  input->injectKey(ew::Key::Space, true);
  engine->runFrames(2);
  EXPECT_EQ(hiddenCount(), int(controls.size()));
  EXPECT_TRUE(touch->buttonHeld("Fire1"));  // the keyboard still fires
  EXPECT_FALSE(named("BOOST")->get<ew::Widget>()->hidden);  // the counter stays on screen
  input->injectKey(ew::Key::Space, false);

  input->injectTouch(1, input->screenSize() * 0.5f, true);
  engine->runFrame();
  input->injectTouch(1, input->screenSize() * 0.5f, false);
  engine->runFrame();
  EXPECT_EQ(hiddenCount(), 0);
}

}  // namespace
}  // namespace emberwing
