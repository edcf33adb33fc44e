#pragma once
// A line (or lines, split at '\n') of text aligned within the widget's rect.
#include <string>

#include "engine/ui/Widget.h"

namespace ew {

class Text : public Widget {
 public:
  std::string text;
  float fontSize = 24.f;  // reference units (scaled with the canvas)
  Vec4 color{1.f};
  TextAlign align = TextAlign::MiddleCenter;
  bool bold = false;

  void draw(DrawList& out, const Rect& px, float scale) const override {
    if (!text.empty() && color.w > 0.f) out.text(px, text, fontSize * scale, color, align, bold);
  }
};

}  // namespace ew
