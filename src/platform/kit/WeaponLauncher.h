#pragma once
// One weapon of the flight-combat kit: launches copies of its projectile from its own object's
// position and rotation, at most once every `fireRate` seconds of game time, spending one round
// each; an empty magazine reloads itself over `reloadTime` seconds.
//
// A spawned projectile learns its shooter (see Projectile).
//
// Scene configures: projectile (the template spawned), icon, ammo / ammoMax, infiniteAmmo,
// fireRate, reloadTime. The launcher's object is usually a child of the craft (the muzzle).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace ew {
struct Texture;
}

namespace emberwing::platform {

class WeaponLauncher : public ew::Component {
 public:
  ew::Template projectile;                   // what a launch spawns; none: the launch only spends a round
  std::shared_ptr<const ew::Texture> icon;   // shown by the combat HUD
  int ammo = 30;                             // rounds left in the magazine
  int ammoMax = 30;                          // a reload refills to this
  bool infiniteAmmo = false;                 // rounds are never spent
  float fireRate = 0.1f;                     // seconds between launches
  float reloadTime = 1.f;                    // seconds to refill an empty magazine

  // Launches when ready and loaded. True when a shot left the launcher.
  bool Shoot();
  // Share of the reload done, 0..1; 0 when no reload runs.
  float reloadProgress() const;
  bool reloading() const { return reloading_; }
  int shotsFired() const { return shotsFired_; }

  void update() override;

 private:
  ew::SceneObject* shooter() const;
  double lastShot_ = -1e9;
  double reloadStart_ = 0.0;
  bool reloading_ = false;
  int shotsFired_ = 0;
};

}  // namespace emberwing::platform
