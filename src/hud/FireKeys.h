#pragma once
// The fire control's keys on a desktop or a game controller: the keys that hold "Fire1" (Space,
// Left Ctrl, controller A) also launch a fireball each time they go down, as a tap on the
// on-screen fire button does.
//
// Scene configures: control (the fire control).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace emberwing {

class firebtn;

class FireKeys : public ew::Component {
 public:
  ew::Ref<firebtn> control;

  void update() override;
};

}  // namespace emberwing
