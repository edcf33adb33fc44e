#pragma once
// A rigid body: the colliders on its object and below it move as one. Its position and rotation are
// the object's transform: code may write them at any time (synced in before the next step), and
// after each step a dynamic body's new pose is written back to the transform.
// The public fields may be changed at any time; they are applied before the next step.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace ew {

namespace physics {
struct BodyState;
struct Access;
}  // namespace physics

class RigidBody : public Component {
 public:
  float mass = 1.f;              // used when dynamic; must be positive
  bool useGravity = true;
  bool isKinematic = false;      // moved only by code; pushes dynamic bodies, is not pushed
  bool freezeRotation = false;   // contacts never turn it (code still can)
  float drag = 0.f;              // velocity decays by e^(-drag * dt)
  float angularDrag = 0.05f;     // the same for spin

  // World-space velocity in units per second.
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  // World-space angular velocity in DEGREES per second (axis times rate, like the engine's angles).
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& degreesPerSecond);
  void setUseGravity(bool on) { useGravity = on; }
  void setKinematic(bool on) { isKinematic = on; }

  void onEnable() final;
  void onDisable() final;
  void onDestroy() final;

 private:
  friend struct physics::Access;
  physics::BodyState* state_ = nullptr;  // set while the body is in a physics world
  Vec3 velocity_{0.f};                   // kept while out of the world
  Vec3 angularVelocity_{0.f};            // radians per second, as Bullet keeps it
};

}  // namespace ew
