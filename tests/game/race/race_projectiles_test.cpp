// The fire control, the player's fireball, the fireball aimed at the player, the timed launcher,
// the turret and its shot, in small scenes with real physics.
#include <gtest/gtest.h>

#include "race/EnemyBullets.h"
#include "race/LookPlayer.h"
#include "race/enemyfiring.h"
#include "race/firebtn.h"
#include "race/fireforward.h"
#include "race/fireforwardplayer.h"
#include "race_fixture.h"
#include "scenes/gameplay/RaceTemplates.h"

namespace emberwing {
namespace {

using ew::Vec3;
using test::RaceScene;

// A homing target tagged `tagName`, standing still.
ew::SceneObject& marker(RaceScene& s, const char* tagName, Vec3 at) {
  // The tag also serves as the object's name. No collider is added, so a projectile can home in on
  // a marker but never strike it.
  ew::SceneObject& o = s.engine.create(tagName);
  o.setTag(tagName);
  o.transform().setPosition(at);
  return o;
}

// Gives null once no object of that name is left, which is how the tests see that a projectile has
// ended.
ew::SceneObject* alive(RaceScene& s, const char* name) { return s.engine.findByName(name); }

// --- fire control ------------------------------------------------------------------------------

TEST(FireControl, EveryPressFiresFromTheDragonInPlaysPointAndNoDragonFiresNothing) {
  RaceScene s;
  int spawned = 0;
  ew::SceneObject& btn = s.engine.create("fire");
  auto& control = btn.add<firebtn>();
  // A projectile is a name and a function that fills in the new object. The function runs for each
  // object spawned, so here it works as a counter.
  control.projectile = {"Shot", [&](ew::SceneObject&) { ++spawned; }};
  for (int i = 0; i < 4; ++i) control.point[size_t(i)] = ew::ref(marker(s, "point", {float(i) * 100.f, 0.f, 0.f}));

  gameState.GuiManager.dragon = 3;
  control.fire();
  control.fire();  // two presses in one frame: two fireballs
  EXPECT_EQ(spawned, 2);
  // Dragon 3 uses the third point, index 2, which stands at x = 200. The dragons count from 1
  // while the array counts from 0.
  EXPECT_FLOAT_EQ(s.engine.findByName("Shot")->transform().position().x, 200.f);

  // The values just outside 1 to 4 and a negative one must be turned away before they are used as
  // an index into the four points.
  for (int bad : {0, 5, -1}) {
    gameState.GuiManager.dragon = bad;
    control.fire();
  }
  EXPECT_EQ(spawned, 2);
}

// --- the player's fireball ---------------------------------------------------------------------

struct FireballScene : RaceScene {
  ew::SceneObject& launch(Vec3 at) { return engine.spawn(playerFireball(), at, ew::Quat(1.f, 0.f, 0.f, 0.f)); }
};

TEST(PlayerFireball, NearAnOpponentItWaitsOneAndAHalfSecondsThenHomes) {
  FireballScene s;
  ew::SceneObject& d1 = marker(s, tag::dragon1, {0.f, 0.f, 1000.f});
  // The other two opponents must exist but be far off: a missing one would count as distance zero,
  // and a near one would draw the fireball too.
  marker(s, tag::dragon2, {5000.f, 0.f, 0.f});
  marker(s, tag::dragon3, {-5000.f, 0.f, 0.f});
  ew::SceneObject& ball = s.launch({0.f, 0.f, 0.f});
  const double start = s.now();
  // The two times lie 0.05 s either side of the 1.5 s delay. Until then the fireball neither moves
  // nor sets its flag, although an opponent is in range.
  s.runUntilTime(start + 1.45);
  EXPECT_EQ(ball.transform().position(), Vec3(0.f));
  EXPECT_FALSE(ball.get<fireforward>()->onee);
  s.runUntilTime(start + 1.55);
  ASSERT_TRUE(alive(s, kPlayerFireball));
  EXPECT_TRUE(ball.get<fireforward>()->onee);
  const float z = ball.transform().position().z;
  EXPECT_GT(z, 0.f);
  EXPECT_EQ(std::fmod(z, 50.f), 0.f) << "homes in whole 50-unit steps";
  EXPECT_LT(glm::length(ball.transform().position() - d1.transform().position()), 1000.f);
}

TEST(PlayerFireball, BetweenOneThousandOneHundredFiftyAndTwoNeitherHomesNorAdvances) {
  FireballScene s;
  // 1151 is just beyond the homing range, and the two at 2000 are exactly on the limit that has to
  // be passed for racing ahead. So neither rule applies, even in three seconds, long after the
  // delay is over.
  marker(s, tag::dragon1, {0.f, 0.f, 1151.f});
  marker(s, tag::dragon2, {0.f, 2000.f, 0.f});
  marker(s, tag::dragon3, {0.f, -2000.f, 0.f});
  ew::SceneObject& ball = s.launch({0.f, 0.f, 0.f});
  s.runSeconds(3.0);
  EXPECT_EQ(ball.transform().position(), Vec3(0.f));
}

TEST(PlayerFireball, WithAllThreeInRangeItStepsTowardEachInTurn) {
  FireballScene s;
  const Vec3 a{0.f, 0.f, 800.f}, b{800.f, 0.f, 0.f}, c{0.f, 800.f, 0.f};
  marker(s, tag::dragon1, a);
  marker(s, tag::dragon2, b);
  marker(s, tag::dragon3, c);
  ew::SceneObject& ball = s.launch({0.f, 0.f, 0.f});
  auto* f = ball.get<fireforward>();
  s.engine.runFrame();
  // Setting the flag by hand skips the delay, so the very next frame makes the homing steps.
  f->onee = true;  // armed, as 1.5 s after launch
  const Vec3 before = ball.transform().position();
  s.engine.runFrame();
  // The steps are chained: the one toward b starts where the one toward a ended, and c follows b.
  // The nesting repeats the order dragon1, dragon2, dragon3; another order would end at a
  // different place.
  const Vec3 expected = ew::moveTowards(ew::moveTowards(ew::moveTowards(before, a, 50.f), b, 50.f), c, 50.f);
  EXPECT_LT(glm::length(ball.transform().position() - expected), 1e-3f);
  EXPECT_GT(glm::length(ball.transform().position() - ew::moveTowards(before, a, 50.f)), 10.f) << "only one step was taken";
}

TEST(PlayerFireball, FarFromEveryOpponentItRacesAheadSixtyAFrameAndBurnsOutAtSixSeconds) {
  FireballScene s;
  marker(s, tag::dragon1, {5000.f, 0.f, 0.f});
  marker(s, tag::dragon2, {-5000.f, 0.f, 0.f});
  marker(s, tag::dragon3, {0.f, 5000.f, 0.f});
  ew::SceneObject& ball = s.launch({0.f, 0.f, 0.f});
  s.engine.runFrame();
  const float z0 = ball.transform().position().z;
  s.engine.runFrames(10);
  // Ten frames of 60 units make 600. The step is per frame and not scaled by the frame time.
  EXPECT_FLOAT_EQ(ball.transform().position().z - z0, 600.f);
  const double start = s.now();
  // The clock starts 11 frames after the launch, about 0.18 s. So 5.7 is about 5.9 s of life and
  // 6.1 about 6.3 s, either side of the six.
  s.runUntilTime(start + 5.7);
  EXPECT_NE(alive(s, kPlayerFireball), nullptr);
  s.runUntilTime(start + 6.1);
  EXPECT_EQ(alive(s, kPlayerFireball), nullptr);
}

// Racing ahead needs all three distances to be large. The third opponent is absent, its distance
// stays at zero, and the condition is never met.
TEST(PlayerFireball, AMissingOpponentKeepsItsDistanceAtZeroSoTheFireballNeverAdvances) {
  FireballScene s;
  marker(s, tag::dragon1, {5000.f, 0.f, 0.f});
  marker(s, tag::dragon2, {-5000.f, 0.f, 0.f});
  ew::SceneObject& ball = s.launch({0.f, 0.f, 0.f});
  s.runSeconds(1.0);
  EXPECT_EQ(ball.transform().position(), Vec3(0.f));
}

struct Contact {
  const char* tagName;
  bool solid;
  // Whether the fireball must be gone after the contact.
  bool destroys;
};
void PrintTo(const Contact& c, std::ostream* os) { *os << c.tagName << (c.solid ? " solid" : " trigger"); }

class PlayerFireballContact : public ::testing::TestWithParam<Contact> {};

TEST_P(PlayerFireballContact, EndsOnObstaclesAndOpponentsBeforeItIsArmed) {
  const Contact& c = GetParam();
  FireballScene s;
  // All three opponents are present and far away, so the fireball races straight ahead into the
  // block without waiting to be armed.
  marker(s, tag::dragon1, {5000.f, 0.f, 0.f});
  marker(s, tag::dragon2, {-5000.f, 0.f, 0.f});
  marker(s, tag::dragon3, {0.f, 5000.f, 0.f});
  ew::SceneObject& block = s.engine.create("block");
  block.setTag(c.tagName);
  block.transform().setPosition({0.f, 0.f, 400.f});
  auto& box = block.add<ew::BoxCollider>();
  box.size = {200.f, 200.f, 50.f};
  box.isTrigger = !c.solid;
  s.launch({0.f, 0.f, 0.f});
  s.runSeconds(0.5);  // far too early to be armed; 60 a frame reaches the block in 7 frames
  EXPECT_EQ(alive(s, kPlayerFireball) == nullptr, c.destroys);
}

// An obstacle ends the fireball both as a solid and as a trigger, and an opponent's trigger does
// so too. The last row is the counterexample: a trigger with an unrelated tag lets it pass.
INSTANTIATE_TEST_SUITE_P(Table, PlayerFireballContact,
                         ::testing::Values(Contact{tag::Hurdles, true, true}, Contact{tag::Hurdles, false, true}, Contact{tag::oppo, false, true},
                                           Contact{tag::Cam, false, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.tagName) + (caseInfo.param.solid ? "Solid" : "Trigger"); });

// --- the fireball aimed at the player ----------------------------------------------------------

TEST(EnemyFireball, HomesThirtyAFrameWithinFiveHundredPassesThroughObstaclesAndLivesFourSeconds) {
  RaceScene s;
  ew::SceneObject& player = marker(s, tag::players, {0.f, 0.f, 450.f});
  ew::SceneObject& wall = s.engine.create("wall");
  wall.setTag(tag::Hurdles);
  wall.transform().setPosition({0.f, 0.f, 200.f});
  // The wall fills z from 180 to 220, right across the line between the fireball and the player,
  // so reaching the player proves that it passed through.
  wall.add<ew::BoxCollider>().size = {200.f, 200.f, 40.f};
  ew::SceneObject& ball = s.engine.spawn(enemyFireball(), Vec3(0.f), ew::Quat(1.f, 0.f, 0.f, 0.f));
  const double start = s.now();
  s.engine.runFrame();
  EXPECT_FLOAT_EQ(ball.transform().position().z, 30.f);
  // The fireball stands at 30, so the player at 540 is 510 away, just over the range of 500. Range
  // is judged anew as the player moves, and homing resumes once the player is back within it.
  player.transform().setPosition({0.f, 0.f, 540.f});  // 510 away now: it waits
  s.engine.runFrames(3);
  EXPECT_FLOAT_EQ(ball.transform().position().z, 30.f);
  player.transform().setPosition({0.f, 0.f, 400.f});
  s.runSeconds(1.0);
  // 370 units remain, which is twelve steps of 30 and a last one of 10. The final step is cut
  // short, so the fireball rests exactly on the player instead of swinging about it.
  EXPECT_FLOAT_EQ(ball.transform().position().z, 400.f) << "stopped on the player, through the wall";
  s.runUntilTime(start + 3.9);
  EXPECT_NE(alive(s, kEnemyFireball), nullptr);
  s.runUntilTime(start + 4.1);
  EXPECT_EQ(alive(s, kEnemyFireball), nullptr);
}

TEST(Launcher, FiresAtFourEightAndTwelveSeconds) {
  RaceScene s;
  std::vector<double> shots;
  ew::SceneObject& l = s.engine.create("launcher");
  auto& launcher = l.add<enemyfiring>();
  launcher.projectile = {"Shot", [&](ew::SceneObject&) { shots.push_back(s.now()); }};
  launcher.point = ew::ref(l);
  // The first frame starts the launcher, so the clock is read after it and the waits are counted
  // from there.
  s.engine.runFrame();
  const double start = s.now();
  s.runSeconds(12.05);
  ASSERT_EQ(shots.size(), 3u);
  // The shots are due at 4, 8 and 12 seconds, each allowed 0.02, slightly more than one frame. The
  // first shot comes after a full wait and not at the start.
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(shots[i] - start, 4.0 * double(i + 1), 0.02);
}

// --- the turret and its shot -------------------------------------------------------------------

struct TurretScene : RaceScene {
  ew::SceneObject& player = engine.create("player");
  ew::SceneObject& turret = engine.create("turret");
  LookPlayer& look = turret.add<LookPlayer>();
  std::vector<double> shots;
  TurretScene() {
    // The turret looks for its target by this tag, so here it marks the player and not a
    // projectile.
    player.setTag(tag::Bullet);
    look.object2 = ew::ref(turret);
    look.spawnlocation = ew::ref(turret);
    // The function keeps a pointer to this scene, so the scene must stay where it was built while
    // the turret can still fire.
    look.whattospawn = {"Shot", [this](ew::SceneObject&) { shots.push_back(now()); }};
  }
};

TEST(Turret, AfterTenSecondsOutOfRangeFiresAtOnceAtExactlySixThousandThenEveryThreeSeconds) {
  TurretScene s;
  // One unit out of range. The wait between shots runs out meanwhile, so the turret is ready the
  // moment the player steps to 6000, which still counts as in range.
  s.player.transform().setPosition({0.f, 0.f, 6001.f});
  s.runSeconds(10.0);
  EXPECT_TRUE(s.shots.empty());
  s.player.transform().setPosition({0.f, 0.f, 6000.f});
  const double inRange = s.now();
  s.engine.runFrame();
  ASSERT_EQ(s.shots.size(), 1u);
  s.runUntilTime(inRange + 2.9);
  EXPECT_EQ(s.shots.size(), 1u);
  // The shots fall at about 0, 3 and 6 seconds after the player comes into range, which makes
  // three by 6.1.
  s.runUntilTime(inRange + 6.1);
  EXPECT_EQ(s.shots.size(), 3u);
}

TEST(Turret, TurnsTowardItsTargetByFrameTimeTimesDamping) {
  TurretScene s;
  s.player.transform().setPosition({1000.f, 0.f, 0.f});  // due right
  s.look.target = ew::ref(s.player);
  s.look.damping = 3.f;
  s.engine.runFrame();
  const float dt = float(s.engine.time().deltaTime);
  // The turn covers the fraction frame time times damping of the way to the target. At 60 frames a
  // second that is 3/60 = 0.05, or 4.5 of the 90 degrees.
  const ew::Quat expected = ew::slerp(ew::Quat(1.f, 0.f, 0.f, 0.f), ew::lookRotation({1.f, 0.f, 0.f}), dt * 3.f);
  EXPECT_LT(ew::angleBetween(s.turret.transform().rotation(), expected), 0.01f);
  // Without smoothing the turret faces its target fully after a single frame.
  s.look.smooth = false;
  s.engine.runFrame();
  EXPECT_LT(glm::length(s.turret.transform().forward() - Vec3(1.f, 0.f, 0.f)), 1e-4f);
}

TEST(TurretShot, TwoContactsInOneStepCostTwoHealthOnceAndLeaveOneImpact) {
  RaceScene s;
  for (int i = 0; i < 2; ++i) {
    ew::SceneObject& part = s.engine.create("part");
    part.setTag(tag::Bullet);
    RaceScene::addTrigger(part, 3.f);
    // The helper makes a trigger; the parts are switched to solid so that the shot meets two solid
    // bodies. They lie one unit apart with a radius of 3, so both touch it in the same step.
    part.get<ew::SphereCollider>()->isTrigger = false;
    part.transform().setPosition({float(i), 0.f, 0.f});
  }
  s.engine.spawn(turretShot(), Vec3(0.f), ew::Quat(1.f, 0.f, 0.f, 0.f));
  s.engine.runFrames(2);
  // One hit takes 2 from 100. If both contacts counted, 96 would be left.
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 98);
  EXPECT_EQ(alive(s, kTurretShot), nullptr);
  EXPECT_NE(alive(s, kImpactFlash), nullptr);
}

TEST(TurretShot, WithSpeedZeroItTurnsTowardThePlayerWithoutMovingAndEndsAfterTwoSeconds) {
  RaceScene s;
  marker(s, tag::Bullet, {0.f, 0.f, -500.f});  // behind it
  ew::SceneObject& shot = s.engine.spawn(turretShot(), Vec3(0.f), ew::Quat(1.f, 0.f, 0.f, 0.f));
  // A speed of zero separates the turning from the flight: the position must stay put while the
  // direction changes toward the player behind it.
  shot.get<EnemyBullets>()->speed = 0.f;
  const double start = s.now();
  s.engine.runFrames(30);
  EXPECT_EQ(shot.transform().position(), Vec3(0.f));
  EXPECT_LT(shot.transform().forward().z, 0.99f) << "turning";
  s.runUntilTime(start + 1.9);
  EXPECT_NE(alive(s, kTurretShot), nullptr);
  s.runUntilTime(start + 2.1);
  EXPECT_EQ(alive(s, kTurretShot), nullptr);
}

// No projectile reacts to another: a volley of shots and fireballs flying as one crowd makes no
// pairs among itself, and still meets what it flies through.
TEST(Projectiles, ACrowdOfShotsMakesNoPairsAmongItselfButMeetsWhatItFliesThrough) {
  RaceScene s;
  ew::SceneObject& cloud = s.engine.create("Cloud");  // a trigger no projectile reacts to
  RaceScene::addTrigger(cloud, 400.f);
  for (int i = 0; i < 40; ++i) {
    s.engine.spawn(turretShot(), {0.f, 0.f, 0.f}, ew::Quat(1.f, 0.f, 0.f, 0.f));
    s.engine.spawn(enemyFireball(), {1.f, 0.f, 0.f}, ew::Quat(1.f, 0.f, 0.f, 0.f));
    s.engine.spawn(playerFireball(), {0.f, 1.f, 0.f}, ew::Quat(1.f, 0.f, 0.f, 0.f));
  }
  s.engine.runFrames(3);
  // Forty of each of three kinds make 120 projectiles, and each is paired with the cloud alone.
  // They start within about a unit of each other, so pairs among themselves could add up to 120 ×
  // 119 / 2 = 7140 more.
  EXPECT_EQ(s.physics.trackedPairCount(), 120u) << "each with the cloud, none with another";
}

}  // namespace
}  // namespace emberwing
