/*
 * Assembles the arena's dragons: a body, then flight, weapons, a death handler and an autopilot
 * driver, in that order. Both sides share the same weapon and death code, and differ in their
 * Armoury figures and in who steers. AI dragons come as templates, built when one is spawned, with
 * a driver whose orders are turned into stick and trigger. The player's dragon is built at once,
 * gets the player's controls, and has its driver switched off.
 */
#include <algorithm>

#include "scenes/arena/ArenaDragons.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "flight/FlightSystem.h"
#include "flight/PlayerController.h"
#include "hud/Markers.h"
#include "platform/kit/DamageManager.h"
#include "hud/DeathHandlers.h"
#include "platform/kit/PlayerManager.h"
#include "platform/kit/Projectile.h"
#include "platform/kit/WeaponController.h"
#include "platform/kit/WeaponLauncher.h"
#include "scenes/arena/ArenaArt.h"
#include "flight/DragonHands.h"
#include "scenes/common/DragonBody.h"
#include "presentation/DragonModel.h"
#include "scenes/common/PlayerDragon.h"
#include "presentation/HitSpark.h"
#include "state/Names.h"

namespace emberwing {

namespace {

// How hard one side's weapons hit and how often they fire.
struct Armoury {
  int hp;
  int fireballDamage, fireballAmmo;
  float fireballRate, fireballReload;
  int boltDamage;
  float boltRate;
};
// The values follow the order of the fields, so moving a field in the struct changes what they
// mean without an error when the types still fit.
constexpr Armoury kPlayerArms{100, 20, 6, 0.5f, 3.f, 5, 0.12f};
constexpr Armoury kAiArms{40, 5, 2, 2.2f, 6.f, 1, 0.5f};

// Makes a fresh template on each call; the fireballs and both death handlers use it.
ew::Template explosion() {
  return {"Explosion", [](ew::SceneObject& o) {
            auto& e = o.add<ew::ParticleEmitter>();
            e.startColor = {1.f, 0.8f, 0.35f, 1.f};
            e.startSize = 7.f;  // a big, slow ball of fire, thinning as it spreads
            e.endSize = 1.f;
            e.spreadAngle = 180.f;
            e.speed = 40.f;
            e.drag = 2.f;
            e.lifetime = 1.1f;
            e.emitting = false;  // the spark bursts it once
            auto& spark = o.add<HitSpark>();
            spark.sparks = 120;
            spark.lifetime = 1.5f;
          }};
}

// The damage is captured by value, because the builder runs after this call has returned.
ew::Template fireball(int damage) {
  return {"Fireball", [damage](ew::SceneObject& o) {
            // The tag that oppoenemy and oppoplayer test for in their triggers; bolts do not set
            // it.
            o.setTag(tag::firebullet);
            ew::Material glow;
            glow.color = {1.f, 0.55f, 0.15f, 1.f};
            glow.unlit = true;
            o.add<ew::MeshRenderer>(ew::meshes::sphere(1.6f, 10, 8), glow);
            auto& trail = o.add<ew::ParticleEmitter>();
            trail.rate = 70.f;
            trail.lifetime = 0.35f;
            trail.speed = 2.f;
            trail.startSize = 3.f;
            trail.endSize = 0.5f;
            auto& p = o.add<platform::Projectile>();
            p.Speed = 950.f;
            p.Damage = damage;
            p.Lifetime = 2.8f;
            p.Homing = true;
            p.Explosion = explosion();
          }};
}

// Sets no tag, homing or explosion, unlike the fireball, and gives a wider HitRadius of its own.
ew::Template bolt(int damage) {
  return {"Bolt", [damage](ew::SceneObject& o) {
            ew::Material glow;
            glow.color = {0.5f, 0.9f, 1.f, 1.f};
            glow.unlit = true;
            o.add<ew::MeshRenderer>(ew::meshes::box({0.35f, 0.35f, 7.f}), glow);
            auto& p = o.add<platform::Projectile>();
            p.Speed = 1500.f;
            p.Damage = damage;
            p.Lifetime = 1.2f;
            p.HitRadius = 6.f;
          }};
}

// The mouth with the two launchers: the homing fireball first, the rapid bolts second.
platform::WeaponController& addWeapons(ew::SceneObject& d, const Armoury& arms) {
  ew::SceneObject& mouth = d.addChild(kDragonMouth);
  mouth.transform().setLocalPosition({0.f, 1.f, 5.f});
  auto& fire = mouth.add<platform::WeaponLauncher>();
  fire.projectile = fireball(arms.fireballDamage);
  fire.icon = fireballIcon();
  // Both are set together, so the launcher starts full.
  fire.ammo = fire.ammoMax = arms.fireballAmmo;
  fire.fireRate = arms.fireballRate;
  fire.reloadTime = arms.fireballReload;
  auto& bolts = mouth.add<platform::WeaponLauncher>();
  bolts.projectile = bolt(arms.boltDamage);
  bolts.icon = boltIcon();
  bolts.infiniteAmmo = true;
  bolts.fireRate = arms.boltRate;
  // The dragon must already carry a WeaponController and a DamageManager, since both are used
  // without a null test. Call this only after the parts that bring them are in place.
  auto& weapons = *d.get<platform::WeaponController>();
  weapons.WeaponLists = {ew::ref(fire), ew::ref(bolts)};
  // Armour and its maximum are set as one, so a dragon starts undamaged: 100 for the player, 40
  // for an AI.
  d.get<platform::DamageManager>()->HP = d.get<platform::DamageManager>()->HPmax = arms.hp;
  return weapons;
}

template <class Handler>
Handler& addDeathHandler(ew::SceneObject& d, const ArenaContext& context) {
  // Sets what both handlers share and returns the handler, so that the caller can add its own
  // part: Score for an AI, Model for the player.
  auto& h = d.add<Handler>();
  h.game = context.game;
  h.Explosion = explosion();
  return h;
}

// The AI's hands: the driver's orders become stick, weapon choice and trigger on its dragon.
void wireAiHands(platform::AutopilotDriver& driver, FlightSystem& flight, platform::WeaponController& weapons) {
  // The parts are held as refs and tested on each call, so orders that come after one is gone are
  // dropped. Without weapons the dragon still steers; without flight it neither steers nor fires.
  driver.Hands = [f = ew::ref(flight), w = ew::ref(weapons)](const platform::PilotOrders& o) {
    FlightSystem* fs = f.get();
    if (!fs) return;
    fs->steer(platform::stickToward(fs->object().transform(), feelOf(*fs), o.aim));
    platform::WeaponController* wc = w.get();
    if (!wc) return;
    // The weapon is chosen before the trigger is pulled, so that a shot comes from the one meant
    // for this order's range.
    wc->CurrentWeapon = wantedWeapon(*wc, o.longRange);
    if (o.fire) wc->LaunchWeapon();
  };
}

// The AI presses harder as the waves rise: it opens fire further off the nose and from further away.
void aimFor(platform::AutopilotDriver& driver, int wave) {
  // Wave 0 or below aims like wave 1: cones of 9 and 16, range 1050. All three limits are reached
  // at wave 5, where 21, 32 and 1650 are cut to 20, 30 and 1600; later waves aim no better.
  const float w = float(std::max(1, wave));
  driver.FireCone = std::min(6.f + 3.f * w, 20.f);
  driver.HomingFireCone = std::min(12.f + 4.f * w, 30.f);
  driver.FireRange = std::min(900.f + 150.f * w, 1600.f);
}

void buildAi(ew::SceneObject& d, int number, int wave, const ArenaContext& context) {
  // The player's own driver looks for this tag, as this dragon's driver looks for the player's.
  d.setTag(tag::oppo);
  ew::SceneObject& model = buildDragonBody(d, number, tag::oppo);
  d.add<Plane_AI>();
  auto& flight = d.add<FlightSystem>();
  flight.Dragon = ew::ref(model);
  platform::WeaponController& weapons = addWeapons(d, kAiArms);
  addDeathHandler<platform::EnemyDead>(d, context).Score = kAiScore;
  auto& driver = d.add<platform::AutopilotDriver>();
  driver.Area = context.area;
  driver.TargetTag = tag::players;
  aimFor(driver, wave);
  // Comes last, because it joins the driver, the flight system and the weapons made above.
  wireAiHands(driver, flight, weapons);
}

}  // namespace

ew::SceneObject& buildArenaPlayer(ew::Scene& scene, int number, const GameplayUi& ui, const ArenaContext& context) {
  ew::SceneObject& d = scene.create(kArenaPlayer);
  ew::SceneObject& model = buildDragonBody(d, number, tag::Bullet);
  // The tag the AI drivers look for sits on this child, not on the dragon's root object.
  d.addChild(kDragonTarget).setTag(tag::players);
  d.add<Plane_Player>();
  d.add<platform::PlayerManager>();
  addPlayerControls(d, model, ui);
  addWeapons(d, kPlayerArms);
  addDeathHandler<platform::PlayerDead>(d, context).Model = ew::ref(model);
  // Idle: the test pilot (--autopilot) flies the player's dragon with it, through the controls.
  auto& driver = d.add<platform::AutopilotDriver>();
  driver.Area = context.area;
  driver.TargetTag = tag::oppo;
  driver.setEnabled(false);
  return d;
}

ew::Template aiDragon(int serial, int playerNumber, int wave, const ArenaContext& context) {
  int others[kDragonCount - 1];
  int n = 0;
  // The test on n keeps the writes inside the array when playerNumber matches no dragon; the last
  // dragon is then left out.
  for (int i = 1; i <= kDragonCount && n < kDragonCount - 1; ++i)
    if (i != playerNumber) others[n++] = i;
  // Serials walk through the dragons the player is not flying, so neighbours in the sequence
  // differ when there are at least two. With four dragons and the player on 2 the list is 1, 3, 4,
  // and serial 4 takes entry 1, dragon 3. The serial must not be negative, or the index would be
  // too.
  const int number = others[serial % (kDragonCount - 1)];
  // The context is copied into the builder, which may run long after the caller's own is gone.
  return {"AIDragon" + std::to_string(serial), [number, wave, context](ew::SceneObject& d) { buildAi(d, number, wave, context); }};
}

}  // namespace emberwing
