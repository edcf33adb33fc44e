#include "hud/ControlLayout.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace emberwing {

namespace {

void scaleWidget(ew::Widget& w, float scale) {
  w.size *= scale;
  w.anchoredPosition *= scale;
  if (auto* t = dynamic_cast<ew::Text*>(&w)) t->fontSize *= scale;
  if (auto* b = dynamic_cast<ew::Button*>(&w)) b->labelFontSize *= scale;
}

bool onRight(const ew::Widget& w) { return w.anchorMin.x > 0.5f; }

// Distance of the widget's near edge from the screen edge it is pinned to.
float nearEdge(const ew::Widget& w) { return onRight(w) ? -w.anchoredPosition.x : w.anchoredPosition.x; }

void mirrorGroup(const std::vector<ew::Widget*>& group) {
  float groupNear = 1e9f, groupFar = -1e9f;
  for (const ew::Widget* w : group) {
    groupNear = std::min(groupNear, nearEdge(*w));
    groupFar = std::max(groupFar, nearEdge(*w) + w->size.x);
  }
  for (ew::Widget* w : group) {
    // The widget farthest from its edge becomes the nearest to the other one, and so on.
    const float mirroredNear = groupNear + (groupFar - (nearEdge(*w) + w->size.x));
    const bool nowRight = !onRight(*w);
    w->anchorMin.x = w->anchorMax.x = w->pivot.x = nowRight ? 1.f : 0.f;
    w->anchoredPosition.x = nowRight ? -mirroredNear : mirroredNear;
  }
}

}  // namespace

void arrangeFlightControls(const std::vector<std::vector<ew::Widget*>>& groups, float scale, bool leftHanded) {
  for (const auto& group : groups) {
    for (ew::Widget* w : group) scaleWidget(*w, scale);
    if (leftHanded) mirrorGroup(group);
  }
}

}  // namespace emberwing
