#pragma once
// Puts its object on the scene's "carPos" marker (position and rotation) before the first frame.
#include "engine/core/Component.h"
#include "menu/MenuRefs.h"

namespace emberwing {

class carpositions : public ew::Component {
 public:
  ObjRef carps;  // the marker, found once before the first frame
  void start() override;
};

}  // namespace emberwing
