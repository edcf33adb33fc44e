#pragma once
// What the race fires and how hits look: the player's fireball, the fireball aimed at the
// player, the turret shot, the impact flash and the fire effect shown on a struck dragon.
// Every projectile has a trigger sphere on a kinematic body (so it meets solid obstacles from its
// first step); both fireballs carry the tag "firebullet".
#include <cstdint>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace emberwing {

inline constexpr char kPlayerFireball[] = "Fireball";
inline constexpr char kEnemyFireball[] = "EnemyFireball";
inline constexpr char kTurretShot[] = "TurretShot";
inline constexpr char kImpactFlash[] = "Impact";

inline constexpr float kFireballRadius = 6.f;
// The trigger group of every projectile: they never meet one another.
inline constexpr std::uint32_t kProjectileTriggerGroup = 1;
// The shots that chase the player's dragon reach for it: physics judges a trigger after the step
// has moved the dragon on, so a shot that lands on a dragon doing about 1000 units a second must
// still touch it 20 units further on, and keep touching it while it clings on (one touch, one
// hit). A boost outruns them.
inline constexpr float kChaserReach = 26.f;
inline constexpr float kTurretShotSpeed = 1100.f;  // units per second

ew::Template playerFireball();
ew::Template enemyFireball();
ew::Template turretShot();
ew::Template impactFlash();

// An inactive child of `parent` named "Burning": flames licking off a struck dragon.
ew::SceneObject& addBurningEffect(ew::SceneObject& parent);

}  // namespace emberwing
