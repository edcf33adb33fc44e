/*
 * Computes where widgets sit. Layout recurses up to the outermost widget in reference units,
 * starting from the screen size divided by the canvas scale, and only screenRect() converts the
 * result to pixels.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"

namespace ew {

namespace {
const Canvas& defaultCanvas() {
  static const Canvas c;
  return c;
}
}  // namespace

Vec2 Widget::screenSize() const {
  const Input* in = Input::of(engine());
  return in ? in->screenSize() : Vec2(1280.f, 720.f);
}

Canvas* Widget::canvas() const {
  for (SceneObject* o = &object(); o; o = o->parent())
    if (Canvas* c = o->get<Canvas>()) return c;
  return nullptr;
}

float Widget::canvasScale() const {
  const Canvas* c = canvas();
  return (c ? *c : defaultCanvas()).scaleFor(screenSize());
}

// The widget the layout hangs from: the first one on an ancestor, unless a canvas comes first.
const Widget* Widget::parentWidget() const {
  // A canvas on the widget's own object starts a new layout, whatever lies above it.
  if (object().get<Canvas>()) return nullptr;
  for (SceneObject* o = object().parent(); o; o = o->parent()) {
    // The widget is tested before the canvas, so an ancestor holding both still acts as the
    // parent.
    if (const Widget* w = o->get<Widget>()) return w;
    if (o->get<Canvas>()) return nullptr;
  }
  return nullptr;
}

Rect Widget::rectWithin(const Rect& p) const {
  const Vec2 parentPos{p.x, p.y}, parentSize{p.w, p.h};
  const Vec2 lo = parentPos + anchorMin * parentSize;
  const Vec2 hi = parentPos + anchorMax * parentSize;
  // For a parent 200 wide, anchors 0 to 1, size -20 and pivot 0.5, the extent is 180, the anchor
  // 100 and the left edge 10. A margin larger than the span gives zero, not a negative size.
  const Vec2 extent = glm::max(hi - lo + size, Vec2(0.f));
  const Vec2 anchor = lo + (hi - lo) * pivot;  // where the pivot sits before the offset
  const Vec2 topLeft = anchor + anchoredPosition - pivot * extent;
  return {topLeft.x, topLeft.y, extent.x, extent.y};
}

Rect Widget::layoutRect() const {
  if (const Widget* parent = parentWidget()) return rectWithin(parent->layoutRect());
  const Vec2 units = screenSize() / canvasScale();
  return rectWithin({0.f, 0.f, units.x, units.y});
}

Rect Widget::screenRect() const {
  const Rect r = layoutRect();
  const float s = canvasScale();
  return {r.x * s, r.y * s, r.w * s, r.h * s};
}

}  // namespace ew
