#pragma once
// A turret: it keeps turning toward its target and, while the player's dragon ("Bullet") is
// within 6000 units of its reference object, fires a turret shot from its muzzle at most once
// every 3 s. The time since the last shot keeps counting out of range, so a turret that has
// waited fires as soon as the player comes in range.
//
// Scene configures: target (what it faces), damping (turn rate; 0 never turns in smooth mode),
// smooth, object2 (the reference object), spawnlocation (the muzzle), whattospawn (the shot).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace emberwing {

class LookPlayer : public ew::Component {
 public:
  static constexpr float kRange = 6000.f;
  static constexpr float kReload = 3.f;

  ew::Ref<ew::SceneObject> target;
  float damping = 0.f;
  bool smooth = true;
  ew::Ref<ew::SceneObject> object1;  // the "Bullet" object, looked up before the first frame
  ew::Ref<ew::SceneObject> object2;
  ew::Ref<ew::SceneObject> spawnlocation;
  ew::Template whattospawn;
  float timeDelay = 0.f;  // seconds since the last shot

  void spawn1();  // fires when reloaded

  void start() override;
  void update() override;
  void lateUpdate() override;
};

}  // namespace emberwing
