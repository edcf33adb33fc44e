#pragma once
// A button that matters while it is held (the speed-up control): onPress when the pointer goes
// down on it, onRelease when it lifts (anywhere) or the button stops being live.
#include "engine/ui/Button.h"

namespace ew {

class HoldButton : public Button {
 public:
  bool held() const { return pressed(); }
};

}  // namespace ew
