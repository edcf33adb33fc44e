#pragma once
// A rectangle of the 2D interface, laid out against its parent widget (or its canvas).
//
// Coordinates: y grows DOWN everywhere, as on screen.
//   anchorMin / anchorMax  fractions of the parent rect: (0,0) its top-left corner, (1,1) its
//                          bottom-right; equal values pin the widget to one point, different ones
//                          stretch it along that axis
//   pivot                  the widget's own point that sits on the anchor: (0,0) top-left,
//                          (0.5,0.5) centre, (1,1) bottom-right
//   anchoredPosition       offset of the pivot from the anchor point, reference units (+y = down)
//   size                   reference units; on a stretched axis it is added to the anchored span
//                          (0 = exactly the span, -20 = 10 units of margin each side)
// screenRect() is in pixels, origin top-left, y down: the layout scaled by the canvas factor.
// A widget with no canvas above it is laid out as under a default canvas (1280x720, ShrinkToFit).
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"

namespace ew {

class Canvas;

class Widget : public Component {
 public:
  Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
  Vec2 anchoredPosition{0.f};
  Vec2 size{100.f, 30.f};
  bool blocksPointer = false;  // swallows touches even though it does not react (a modal panel)
  // Not drawn and not touchable, yet still live: code and input scripts can still press it.
  bool hidden = false;

  // Pins to one point of the parent (anchorMin = anchorMax = a) with the pivot on the same point.
  void anchorAt(Vec2 a) { anchorMin = anchorMax = pivot = a; }
  // Fills the parent, less `margin` units on every side.
  void stretch(float margin = 0.f) {
    anchorMin = Vec2(0.f);
    anchorMax = Vec2(1.f);
    size = Vec2(-2.f * margin);
    anchoredPosition = Vec2(0.f);
  }

  Rect screenRect() const;  // pixels
  Rect layoutRect() const;  // reference units, relative to the canvas's top-left corner
  float canvasScale() const;
  Canvas* canvas() const;  // the nearest canvas above (or on) this object, or null

  // --- what the UI system calls; px is screenRect(), scale the canvas factor
  virtual void draw(DrawList& /*out*/, const Rect& /*px*/, float /*scale*/) const {}
  virtual bool acceptsPointer() const { return blocksPointer; }
  virtual void pointerDown(const Touch& /*t*/, const Rect& /*px*/) {}
  virtual void pointerMove(const Touch& /*t*/, const Rect& /*px*/) {}
  virtual void pointerUp(const Touch& /*t*/, const Rect& /*px*/, bool /*inside*/) {}
  virtual void pointerCancel() {}  // the widget stopped being live while held

 protected:
  Vec2 screenSize() const;

 private:
  const Widget* parentWidget() const;
  Rect rectWithin(const Rect& parent) const;
};

// A new child of `parent` carrying a widget of kind W pinned to `anchor` (its pivot on the same
// point), `pos` away from it, `size` big: how screens lay out their controls.
template <class W>
W& addWidget(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  W& w = parent.addChild(name).add<W>();
  w.anchorAt(anchor);
  w.anchoredPosition = pos;
  w.size = size;
  return w;
}

}  // namespace ew
