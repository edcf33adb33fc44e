// The combat kit's projectile and autopilot driver on small hand-built scenes.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "platform/kit/AutopilotDriver.h"
#include "platform/kit/DamageManager.h"
#include "platform/kit/FlightStick.h"
#include "platform/kit/Projectile.h"
#include "platform/kit/WeaponLauncher.h"

using namespace emberwing::platform;

namespace {

// Listens for the death message on its own craft and keeps what the tests ask about: how often it
// died and who was credited.
class Killed : public ew::Component {
 public:
  // Null until the first death; a later death overwrites it.
  ew::SceneObject* by = nullptr;
  int deaths = 0;
  void onCreate() override { onMessage(kOnDeadMessage, &Killed::heard); }
  void heard(const ew::MessageArg& a) {
    ++deaths;
    by = killerOf(a);
  }
};

// Holds the engine that owns all craft and launchers made here, so the references these helpers
// return are good only while the Range and the object itself live.
struct Range {
  ew::Engine engine;
  // Craft left at the default tag can still hit each other, as the first test shows; only a real
  // shared tag such as "oppo" makes a side.
  ew::SceneObject& craft(const char* name, const ew::Vec3& at, const char* tag = "Untagged", int hp = 10) {
    ew::SceneObject& o = engine.create(name);
    o.setTag(tag);
    o.transform().setPosition(at);
    o.add<DamageManager>().HP = hp;
    o.add<Killed>();
    return o;
  }
  // A launcher on a muzzle child of `shooter`, pointing along +z, firing 5-damage shots.
  WeaponLauncher& gun(ew::SceneObject& shooter, bool homing = false) {
    auto& l = shooter.addChild("muzzle").add<WeaponLauncher>();
    l.infiniteAmmo = true;
    // A name and a function that builds each shot. homing is captured by value because the
    // function runs long after gun() has returned. At speed 500 for 1.2 seconds a shot reaches 600
    // units, enough for all the foes below.
    l.projectile = {"shot", [homing](ew::SceneObject& o) {
                      auto& p = o.add<Projectile>();
                      p.Damage = 5;
                      p.Speed = 500.f;
                      p.Lifetime = 1.2f;
                      p.Homing = homing;
                    }};
    return l;
  }
};

TEST(KitProjectile, HitsTheCraftOnItsPathAndCreditsTheShooter) {
  Range r;
  ew::SceneObject& me = r.craft("me", {0.f, 0.f, 0.f});
  ew::SceneObject& foe = r.craft("foe", {0.f, 0.f, 200.f});
  ew::SceneObject& aside = r.craft("aside", {60.f, 0.f, 100.f});
  WeaponLauncher& gun = r.gun(me);
  r.engine.runFrame();
  ASSERT_TRUE(gun.Shoot());
  r.engine.runFrames(30);  // half a second: 250 units of flight, past the foe had it missed
  EXPECT_EQ(foe.get<DamageManager>()->HP, 5);
  EXPECT_EQ(me.get<DamageManager>()->HP, 10) << "never its own shooter";
  EXPECT_EQ(aside.get<DamageManager>()->HP, 10);
  // The foe is down to 5 health, so the second 5-damage shot kills it.
  ASSERT_TRUE(gun.Shoot());
  r.engine.runFrames(60);
  EXPECT_EQ(foe.get<Killed>()->deaths, 1);
  // The credit goes to the craft itself, not to the muzzle child that carries the launcher.
  EXPECT_EQ(foe.get<Killed>()->by, &me);
  EXPECT_EQ(r.engine.findByName("shot"), nullptr) << "spent shots are gone";
}

TEST(KitProjectile, PassesThroughTheShootersSide) {
  Range r;
  ew::SceneObject& me = r.craft("me", {0.f, 0.f, 0.f}, "oppo");
  // Sits right on the line of fire, halfway to the foe. The foe's lost health proves that the shot
  // flew through the wingman and did not merely miss or expire.
  ew::SceneObject& wingman = r.craft("wingman", {0.f, 0.f, 100.f}, "oppo");
  ew::SceneObject& foe = r.craft("foe", {0.f, 0.f, 200.f});
  WeaponLauncher& gun = r.gun(me);
  r.engine.runFrame();
  ASSERT_TRUE(gun.Shoot());
  r.engine.runFrames(40);
  EXPECT_EQ(wingman.get<DamageManager>()->HP, 10);
  EXPECT_EQ(foe.get<DamageManager>()->HP, 5);
}

TEST(KitProjectile, HomingShotTurnsOntoATargetOffItsNose) {
  Range r;
  ew::SceneObject& me = r.craft("me", {0.f, 0.f, 0.f});
  ew::SceneObject& foe = r.craft("foe", {120.f, 0.f, 400.f});  // about 17 degrees right
  WeaponLauncher& straight = r.gun(me, false);
  r.engine.runFrame();
  ASSERT_TRUE(straight.Shoot());
  // 90 frames are 1.5 seconds, longer than the shot's 1.2 second life, so the straight shot is
  // gone and cannot be mistaken for the homing one later.
  r.engine.runFrames(90);
  EXPECT_EQ(foe.get<DamageManager>()->HP, 10) << "a straight shot misses";
  WeaponLauncher& homing = r.gun(me, true);
  r.engine.runFrame();
  ASSERT_TRUE(homing.Shoot());
  // Long enough for the shot to pick its target, yet only about 42 units into a flight of over
  // 400, so it still exists to be inspected.
  r.engine.runFrames(5);
  const Projectile* shot = r.engine.findFirst<Projectile>();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->Target.get(), &foe);
  r.engine.runFrames(90);
  EXPECT_EQ(foe.get<DamageManager>()->HP, 5);
}

// The driver's choice of manoeuvre, for a craft at a place and heading, with or without a foe.
struct DriverCase {
  const char* name;
  ew::Vec3 at;
  ew::Vec3 heading;
  // When false no foe is created and foeAt is ignored.
  bool foe;
  ew::Vec3 foeAt;
  PilotOrders::Mode mode;
  bool fire;
};

class KitDriver : public ::testing::TestWithParam<DriverCase> {};

TEST_P(KitDriver, PicksTheManoeuvre) {
  const DriverCase& c = GetParam();
  ew::Engine engine;
  ew::SceneObject& center = engine.create("center");
  ew::SceneObject& me = engine.create("me");
  me.transform().setPositionAndRotation(c.at, ew::lookRotation(c.heading));
  me.add<DamageManager>();
  auto& driver = me.add<AutopilotDriver>();
  driver.Area.Center = ew::ref(center);
  driver.Area.Radius = 2000.f;
  driver.TargetTag = "foe";
  if (c.foe) {
    ew::SceneObject& foe = engine.create("foe");
    foe.setTag("foe");
    foe.transform().setPosition(c.foeAt);
    foe.add<DamageManager>();
  }
  // A single frame is enough for the driver to give its orders, so the craft is judged where the
  // case put it.
  engine.runFrame();
  const PilotOrders& o = driver.orders();
  EXPECT_EQ(o.mode, c.mode);
  EXPECT_EQ(o.fire, c.fire);
  EXPECT_GE(o.aim.y, driver.Area.FloorClearance) << "never aims under the floor";
  if (c.mode == PilotOrders::Mode::PullUp) {
    EXPECT_GT(o.aim.y, c.at.y);
  }
  // The centre object is left at the origin, so the length of c.at is the craft's own distance
  // from it. The aim must lie closer in than the craft.
  if (c.mode == PilotOrders::Mode::ReturnToArea) {
    EXPECT_LT(glm::length(o.aim - center.transform().position()), glm::length(c.at));
  }
}

// The cases also fix which rule wins. Near the floor and beyond the radius a foe straight ahead is
// ignored, so staying in the area comes before the chase. For firing, a foe 600 ahead is shot at,
// one 1800 ahead is too far, one about 63 degrees to the side is off the cone, and one about 61
// units away makes the craft break off.
INSTANTIATE_TEST_SUITE_P(
    Cases, KitDriver,
    ::testing::Values(DriverCase{"PullsUpNearTheFloor", {0.f, 60.f, 0.f}, {0.f, 0.f, 1.f}, true, {0.f, 60.f, 500.f}, PilotOrders::Mode::PullUp, false},
                      DriverCase{"PullsUpBeforeADiveReachesTheFloor", {0.f, 150.f, 0.f}, {0.f, -1.f, 1.f}, false, {}, PilotOrders::Mode::PullUp, false},
                      DriverCase{"DescendsFromAboveTheCeiling", {0.f, 1600.f, 0.f}, {0.f, 0.f, 1.f}, false, {}, PilotOrders::Mode::Descend, false},
                      DriverCase{"TurnsBackFromBeyondTheRadius", {2200.f, 400.f, 0.f}, {1.f, 0.f, 0.f}, true, {2400.f, 400.f, 0.f}, PilotOrders::Mode::ReturnToArea, false},
                      DriverCase{"FiresAtAFoeOnItsNose", {0.f, 400.f, 0.f}, {0.f, 0.f, 1.f}, true, {0.f, 400.f, 600.f}, PilotOrders::Mode::Chase, true},
                      DriverCase{"HoldsFireOffTheCone", {0.f, 400.f, 0.f}, {0.f, 0.f, 1.f}, true, {600.f, 400.f, 300.f}, PilotOrders::Mode::Chase, false},
                      DriverCase{"HoldsFireOutOfRange", {0.f, 400.f, 0.f}, {0.f, 0.f, 1.f}, true, {0.f, 400.f, 1800.f}, PilotOrders::Mode::Chase, false},
                      DriverCase{"BreaksOffWhenTooClose", {0.f, 400.f, 0.f}, {0.f, 0.f, 1.f}, true, {10.f, 400.f, 60.f}, PilotOrders::Mode::BreakOff, false},
                      DriverCase{"CirclesTheCentreWithNoFoe", {500.f, 400.f, 0.f}, {0.f, 0.f, 1.f}, false, {}, PilotOrders::Mode::Patrol, false}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The craft stands at the origin facing +z, so the targets are each 45 degrees off the nose and
// only the sign of the stick matters.
TEST(KitStick, TurnsTowardTheTargetAndLevelsTheWings) {
  ew::Engine engine;
  ew::Transform& t = engine.create("craft").transform();
  const FlightFeel calm{0.f, 0.f, 0.f, 2.5f, 4.f, 5.f};
  EXPECT_GT(stickToward(t, calm, {100.f, 0.f, 100.f}).tiltX, 0.f) << "right";
  EXPECT_LT(stickToward(t, calm, {-100.f, 0.f, 100.f}).tiltX, 0.f) << "left";
  EXPECT_LT(stickToward(t, calm, {0.f, 100.f, 100.f}).tiltY, 0.f) << "up: nose raised";
  EXPECT_NEAR(stickToward(t, calm, {0.f, 0.f, 100.f}).tiltX, 0.f, 1e-5f);
  t.setRotation(ew::euler(0.f, 0.f, 30.f));  // banked
  const Stick s = stickToward(t, calm, {0.f, 0.f, 100.f});
  // The same aim with the opposite bank must give the opposite roll, which tests the levelling
  // without fixing its strength.
  t.setRotation(ew::euler(0.f, 0.f, -30.f));
  const Stick mirrored = stickToward(t, calm, {0.f, 0.f, 100.f});
  // Needed beside the next check, which a roll of zero on both sides would also satisfy.
  EXPECT_NE(s.roll, 0.f);
  EXPECT_FLOAT_EQ(s.roll, -mirrored.roll);
  // The stick is turned into a device tilt reading, and that must have length 1 like the flat {0,
  // 0, -1} the gameplay tests feed in.
  EXPECT_NEAR(glm::length(tiltAcceleration(s)), 1.f, 1e-4f);
}

}  // namespace
