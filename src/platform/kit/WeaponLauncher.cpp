/*
 * Shoot() checks reload, interval and ammo, then spawns the projectile and tells it who fired. The
 * shot that empties the magazine also starts the reload, which update() ends by refilling it.
 */
#include "platform/kit/WeaponLauncher.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "platform/kit/DamageManager.h"
#include "platform/kit/Projectile.h"

namespace emberwing::platform {

bool WeaponLauncher::Shoot() {
  const double now = time().time;
  // The 1e-6 slack lets a launch through when summed frame times land a hair short of fireRate.
  if (reloading_ || now - lastShot_ < double(fireRate) - 1e-6) return false;
  if (!infiniteAmmo && ammo <= 0) return false;
  lastShot_ = now;
  ++shotsFired_;
  if (!infiniteAmmo) --ammo;
  if (projectile) {
    auto& t = object().transform();
    ew::SceneObject& shot = engine().spawn(projectile, t.position(), t.rotation());
    if (auto* p = shot.get<Projectile>()) p->Owner = ew::ref(shooter());
  }
  if (!infiniteAmmo && ammo <= 0) {
    reloading_ = true;
    reloadStart_ = now;
  }
  return true;
}

// The craft this launcher belongs to: the nearest object up the tree with hit points, else the root.
ew::SceneObject* WeaponLauncher::shooter() const {
  if (auto* dm = object().getInParent<DamageManager>()) return &dm->object();
  ew::SceneObject* o = &object();
  while (o->parent()) o = o->parent();
  return o;
}

float WeaponLauncher::reloadProgress() const {
  // A reloadTime of 0 leaves here, before it can become the divisor below.
  if (!reloading_ || reloadTime <= 0.f) return 0.f;
  return std::clamp(float((time().time - reloadStart_) / double(reloadTime)), 0.f, 1.f);
}

void WeaponLauncher::update() {
  if (reloading_ && time().time - reloadStart_ >= double(reloadTime) - 1e-6) {
    reloading_ = false;
    ammo = ammoMax;
  }
}

}  // namespace emberwing::platform
