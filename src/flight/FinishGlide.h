#pragma once
// The dragon after its finish: the race is over, so nothing may touch it any more. The controls
// go off, its solid hit box is taken out (no wall, turret shot or fireball can land, and turrets
// lose their mark), and it glides on straight and level down the course, slowing to a stop well
// short of the end wall while the chase view follows it.
//
// Scene configures: hitBox (the dragon's solid collider object).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace emberwing {

class FinishGlide : public ew::Component {
 public:
  static constexpr float kRunOut = 1400.f;    // where the glide stops, past the finish line
  static constexpr float kSlowing = 1.2f;     // seconds for the glide speed to fall to 1/e
  static constexpr float kSettle = 2.f;       // seconds to level out and line up with the course

  ew::Ref<ew::SceneObject> hitBox;

  // Starts the glide; a second call changes nothing.
  void begin();
  bool gliding() const { return gliding_; }

  void update() override;

 private:
  void controlsOff();
  bool gliding_ = false;
  float speed_ = 0.f;
  float stopZ_ = 0.f;
};

}  // namespace emberwing
