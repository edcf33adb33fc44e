#pragma once
// Holding the fire control keeps firing: each press launches a fireball at once (the fire control
// itself), and while "Fire1" stays held another follows every `interval` seconds of game time.
// Stopped time (pause, help) fires nothing.
//
// Scene configures: control (the fire control), interval.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace emberwing {

class firebtn;

class HeldFire : public ew::Component {
 public:
  ew::Ref<firebtn> control;
  float interval = 0.4f;

  void update() override;
  int repeats() const { return repeats_; }

 private:
  float held_ = -1.f;  // seconds of game time since the press; below 0 while not held
  int repeats_ = 0;
};

}  // namespace emberwing
