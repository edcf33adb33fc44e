/*
 * Tests the kit's weapons and damage on objects built by hand, without a real scene. A launch goes
 * from the controller to its current launcher, which spends ammunition and calls a spawn callback
 * that here only counts. Damage goes the other way: a DamageManager lowers its HP and sends a
 * death message, which a listener on the same object records with the killer. Launchers have to
 * exist before the first frame, because that is when the controller collects them.
 */
#include <gtest/gtest.h>

#include <any>

#include "engine/core/Engine.h"
#include "platform/kit/DamageManager.h"
#include "platform/kit/PlayerManager.h"
#include "platform/kit/WeaponController.h"

using namespace emberwing::platform;

namespace {

// A craft with a weapon controller and `n` launchers on child muzzles.
struct Craft {
  // The initialisers below run in this order and each uses the one before, so engine, craft and
  // weapons must stay in sequence.
  ew::Engine engine;
  ew::SceneObject* craft = &engine.create("craft");
  WeaponController* weapons = &craft->add<WeaponController>();
  std::vector<WeaponLauncher*> launchers;
  int spawned = 0;

  explicit Craft(int n) {
    for (int i = 0; i < n; ++i) {
      auto& l = craft->addChild("muzzle").add<WeaponLauncher>();
      // The callback holds the address of this Craft, so a Craft must not be copied or moved once
      // built.
      l.projectile = {"shot", [this](ew::SceneObject&) { ++spawned; }};
      launchers.push_back(&l);
    }
    engine.runFrame();  // start: the controller collects its launchers
  }
};

// Counts death messages and keeps the latest killer, so a test can tell a repeated message from a
// single one.
class DeathListener : public ew::Component {
 public:
  int deaths = 0;
  ew::SceneObject* killer = nullptr;
  void onCreate() override { onMessage("OnDead", &DeathListener::OnDead); }
  void OnDead(const ew::MessageArg& a) {
    ++deaths;
    killer = killerOf(a);
  }
};

}  // namespace

TEST(KitWeapons, ControllerCollectsItsLaunchersAndShootsTheCurrentOne) {
  Craft c(3);
  ASSERT_EQ(c.weapons->weaponCount(), 3);
  c.weapons->CurrentWeapon = 1;
  c.weapons->LaunchWeapon();
  EXPECT_EQ(c.launchers[1]->shotsFired(), 1);
  EXPECT_EQ(c.launchers[0]->shotsFired(), 0);
  EXPECT_EQ(c.spawned, 1);
  // One shot from a new launcher leaves 29, so the default magazine holds 30.
  EXPECT_EQ(c.launchers[1]->ammo, 29);
}

TEST(KitWeapons, OutOfRangeIndexOrEmptyListLaunchesNothing) {
  Craft none(0);
  EXPECT_EQ(none.weapons->current(), nullptr);
  none.weapons->LaunchWeapon();
  Craft c(2);
  // With two launchers the valid indices are 0 and 1, so 2 is the first one past the end.
  c.weapons->CurrentWeapon = 2;
  EXPECT_EQ(c.weapons->current(), nullptr);
  c.weapons->LaunchWeapon();
  c.weapons->CurrentWeapon = -1;
  c.weapons->LaunchWeapon();
  EXPECT_EQ(c.spawned, 0);
}

// Ten shots in 60 frames means one on the first frame and then one on every sixth: 0, 6, 12 and so
// on up to 54. Waiting a single frame longer each time would give only nine.
TEST(KitWeapons, FireRateLimitsLaunchesHeldEveryFrame) {
  Craft c(1);
  c.launchers[0]->fireRate = 0.1f;
  for (int i = 0; i < 60; ++i) {  // one second at 60 frames per second
    c.weapons->LaunchWeapon();
    c.engine.runFrame();
  }
  EXPECT_EQ(c.launchers[0]->shotsFired(), 10);
}

TEST(KitWeapons, EmptyMagazineReloadsWithProgress) {
  Craft c(1);
  WeaponLauncher& l = *c.launchers[0];
  l.ammo = 1;
  l.ammoMax = 5;
  l.reloadTime = 1.f;
  // The shot that takes the last round also starts the reload, within the same call.
  EXPECT_TRUE(l.Shoot());
  EXPECT_EQ(l.ammo, 0);
  EXPECT_TRUE(l.reloading());
  EXPECT_FLOAT_EQ(l.reloadProgress(), 0.f);
  c.engine.runFrames(15);  // a quarter second
  EXPECT_NEAR(l.reloadProgress(), 0.25f, 1e-3);
  EXPECT_FALSE(l.Shoot());
  // Together with the 15 frames above this makes 61, one more than the second needs, so rounding
  // in the summed frame times cannot leave the reload unfinished.
  c.engine.runFrames(46);
  EXPECT_FALSE(l.reloading());
  EXPECT_EQ(l.ammo, 5);
  EXPECT_FLOAT_EQ(l.reloadProgress(), 0.f);
}

TEST(KitWeapons, InfiniteAmmunitionNeverSpendsOrReloads) {
  Craft c(1);
  WeaponLauncher& l = *c.launchers[0];
  l.infiniteAmmo = true;
  l.ammo = 0;
  // No wait between shots, so all five can be fired within one frame.
  l.fireRate = 0.f;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(l.Shoot());
  EXPECT_EQ(l.ammo, 0);
  EXPECT_FALSE(l.reloading());
}

TEST(KitDamage, UsedUpHpSendsOnDeadOnceWithTheKiller) {
  ew::Engine engine;
  auto& craft = engine.create("craft");
  auto& dm = craft.add<DamageManager>();
  auto& listener = craft.add<DeathListener>();
  auto& shooter = engine.create("shooter");
  dm.HP = 10;
  dm.ApplyDamage(4, &shooter);
  EXPECT_EQ(dm.HP, 6);
  EXPECT_EQ(listener.deaths, 0);
  // Brings HP to exactly 0, which already counts as dead. The further hit below must not send a
  // second message.
  dm.ApplyDamage(6, &shooter);
  EXPECT_EQ(dm.HP, 0);
  EXPECT_EQ(listener.deaths, 1);
  EXPECT_EQ(listener.killer, &shooter);
  dm.ApplyDamage(5, &shooter);
  EXPECT_EQ(listener.deaths, 1);
  EXPECT_TRUE(dm.dead());
}

TEST(KitDamage, UnknownKillerArrivesAsNull) {
  ew::Engine engine;
  auto& craft = engine.create("craft");
  auto& dm = craft.add<DamageManager>();
  auto& listener = craft.add<DeathListener>();
  // Set to a real object first, so the null seen afterwards must have come from the message and is
  // not just the field's initial value.
  listener.killer = &craft;
  dm.ApplyDamage(500);
  EXPECT_EQ(listener.deaths, 1);
  EXPECT_EQ(listener.killer, nullptr);
  // A message argument of another type gives null too, instead of throwing.
  EXPECT_EQ(killerOf(std::any(42)), nullptr);
}

TEST(KitPlayer, FirstPlayerManagerIsFoundOnItsObject) {
  ew::Engine engine;
  engine.create("other");
  auto& dragon = engine.create("dragon");
  dragon.add<PlayerManager>();
  auto* pm = engine.findFirst<PlayerManager>();
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(&pm->object(), &dragon);
}
