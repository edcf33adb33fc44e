#pragma once
// The view toggle: each press asks the dragon hull (through the preference key "enemyactivez")
// to show the other of its two view objects: presses alternate view 1, view 0, view 1, ...
//
// Scene configures: a button bound to camerabtnz.
#include "engine/core/Component.h"

namespace emberwing {

class camerabtn : public ew::Component {
 public:
  int aa = 0;  // presses so far

  void start() override;  // asks for view 0
  void camerabtnz();
};

}  // namespace emberwing
