#pragma once
// How the race's projectiles look, each kind at a glance: the player's fireball a gold comet with a
// flame tail, the fireball aimed at the player a tumbling violet star trailing dark smoke, the
// turret shot a cyan lance with a long streak. Every kind is lit (its form reads in the sun), glows
// (a halo and its own emission) and leaves a trail of its colour.
//
// A shot aimed at the player shrinks and fades near the camera (NearViewFade).
//
// The look is a child "Look" of the projectile: it turns along the flight (FaceTravel) without
// touching the projectile's own transform, and it carries no collider or tag.
#include "engine/core/SceneObject.h"

namespace emberwing {

enum class ProjectileKind { PlayerFireball, EnemyFireball, TurretShot };

inline constexpr char kProjectileLook[] = "Look";

// Adds the look of `kind` as a child "Look" of `projectile` and returns it.
ew::SceneObject& addProjectileLook(ew::SceneObject& projectile, ProjectileKind kind);

// How far the look's meshes reach from the projectile's centre (the tail included).
float projectileLookReach(ProjectileKind kind);

}  // namespace emberwing
