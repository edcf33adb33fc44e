#pragma once
// The speed-up control of the gameplay scene: a hold button whose class-wide flag is_Touched is
// true while the pointer holds it. The flight model climbs its speed bands while it is set.
//
// Scene configures: add it as the button widget itself (it is an ew::HoldButton), with its
// image and layout.
#include "engine/ui/HoldButton.h"

namespace emberwing {

class racebtnSpeedup : public ew::HoldButton {
 public:
 protected:
  // Pointer down sets the flag, pointer up clears it; so does the button going away while held,
  // so the flag never outlives the control.
  void pressChanged(bool down) override;
};

}  // namespace emberwing
