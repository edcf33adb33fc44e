#pragma once
// Escape (the Android back key) presses the button it sits on, while that button is on screen.
#include "engine/core/Component.h"

namespace emberwing {

class EscapeKey : public ew::Component {
 public:
  void update() override;
};

}  // namespace emberwing
