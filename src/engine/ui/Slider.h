#pragma once
// A horizontal slider: dragging across the track sets the value; the value always stays in range.
#include <functional>

#include "engine/ui/Widget.h"

namespace ew {

class Slider : public Widget {
 public:
  float minValue = 0.f, maxValue = 1.f;
  bool interactable = true;
  std::function<void(float)> onValueChanged;  // called when the value actually changes
  Vec4 trackColor{0.2f, 0.2f, 0.2f, 0.8f};
  Vec4 fillColor{0.9f, 0.6f, 0.2f, 1.f};
  Vec4 handleColor{1.f};

  float value() const { return clampToRange(value_); }
  void setValue(float v);
  float normalizedValue() const;  // 0..1 along the track

  void draw(DrawList& out, const Rect& px, float scale) const override;
  bool acceptsPointer() const override { return true; }
  void pointerDown(const Touch& t, const Rect& px) override { dragTo(t, px); }
  void pointerMove(const Touch& t, const Rect& px) override { dragTo(t, px); }

 private:
  float clampToRange(float v) const;
  void dragTo(const Touch& t, const Rect& px);
  float value_ = 0.f;
};

}  // namespace ew
