#pragma once
// The chase camera on the gameplay camera object: every fixed step it aims at a point ahead of
// the dragon's nose and pulls itself toward a point behind and above the dragon, fast when far
// behind and gently when close. With no Target it follows the object of the scene's first
// player manager (the kit's marker on the player's dragon). It has no camera switching.
//
// Scene configures: put it on the camera object (which carries an ew::Camera); optionally
// Target, FollowSpeedMult, TurnSpeedMult, Offset.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace ew {
class SceneObject;
class Camera;
}  // namespace ew

namespace emberwing {

class FlightView : public ew::Component {
 public:
  ew::Ref<ew::SceneObject> Target;
  float FollowSpeedMult = 0.5f;  // position gain per unit of distance per second
  float TurnSpeedMult = 5.f;     // per second: how fast the trailing direction follows the dragon
  ew::Vec3 Offset{10.f, 0.5f, 10.f};  // x: aim ahead of the nose; y: upward share; z: arm length
  ew::Vec3 positionTargetUp{0.f};     // smoothed trailing direction, world space

  void SwitchCameras() {}       // the game has one chase view: nothing to switch
  void AddCamera(ew::Camera*) {}

  void start() override;
  void update() override;
  void fixedUpdate() override;

 private:
  void findTarget();
};

}  // namespace emberwing
