#pragma once
// Marks the cleared levels on a level grid: the buttons of levels up to the stored progress
// ("levels0") take the cleared colour, the open one after them keeps its own. Only the buttons
// that draw (the page shown) are touched.
//
// Scene configures: levelsPanel (child i is level i + 1's button), Open and Cleared colours.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "menu/MenuRefs.h"

namespace emberwing {

class LevelMarks : public ew::Component {
 public:
  ObjRef levelsPanel;
  ew::Vec4 Open{1.f, 0.8f, 0.25f, 0.95f};
  ew::Vec4 Cleared{0.25f, 0.8f, 0.75f, 0.92f};

  void update() override;
};

}  // namespace emberwing
