#pragma once
// Escape (the phone's back key) or controller B presses a screen's back button, as a tap would.
#include "engine/ui/Button.h"

namespace ew {

class BackKey : public Component {
 public:
  Ref<Button> back;
  void update() override;
};

}  // namespace ew
