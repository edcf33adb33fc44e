#pragma once
// The flight-combat kit's projectile: flies along its nose at `Speed`, optionally homing on the
// enemy craft nearest its nose when launched, and hurts the first craft (an object with a
// DamageManager) that its path crosses, crediting the craft that fired it. It never hits its
// shooter, nor a craft with the shooter's tag (the shooter's side; "Untagged" is no side). It ends after `Lifetime`
// seconds of game time or on a hit, where it leaves its `Explosion`.
//
// Scene configures: Speed, Damage, Lifetime, HitRadius, Homing, HomingTurn, HomingCone, Explosion.
// The launcher that spawns it sets Owner.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/math/Math.h"

namespace ew {
class SceneObject;
}

namespace emberwing::platform {

class DamageManager;

class Projectile : public ew::Component {
 public:
  float Speed = 900.f;       // units per second
  int Damage = 10;
  float Lifetime = 3.f;      // seconds of game time
  float HitRadius = 7.f;     // how close to a craft's centre counts as a hit
  bool Homing = false;
  float HomingTurn = 90.f;   // degrees per second the nose turns toward the target
  float HomingCone = 30.f;   // degrees off the nose within which a target is locked at launch
  ew::Template Explosion;    // left where it hits; none: nothing
  ew::Ref<ew::SceneObject> Owner;   // the craft that fired it
  ew::Ref<ew::SceneObject> Target;  // the homing target, locked at launch

  void start() override;
  void fixedUpdate() override;

  // True when `craft` is fair game for a projectile fired by `owner`.
  static bool isEnemy(const ew::SceneObject& craft, const ew::SceneObject* owner);

 private:
  void lockTarget();
  void steer(float dt);
  DamageManager* craftOnPath(const ew::Vec3& from, const ew::Vec3& to, float dt) const;
  bool done_ = false;
};

}  // namespace emberwing::platform
