#pragma once
// The on-screen flight controls as the player set them up: scaled about their corner of the
// screen, and for a left-handed player mirrored to the other side, the stick on the right and the
// buttons on the left. A group (a label and its count) is mirrored as one, so it still reads left
// to right.
#include <vector>

#include "engine/ui/Widget.h"

namespace emberwing {

// Each group's widgets are pinned to the same side (anchor and pivot alike at x = 0 or x = 1).
void arrangeFlightControls(const std::vector<std::vector<ew::Widget*>>& groups, float scale, bool leftHanded);

}  // namespace emberwing
