#pragma once
// A line (or lines, split at '\n') of text aligned within the widget's rect.
#include <algorithm>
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
  // Alpha above 0: the text is first laid down in this colour a little way off in eight directions,
  // a thin outline that keeps it readable over any ground (pale sand, snow, a bright sky).
  Vec4 outline{0.f};

  void draw(DrawList& out, const Rect& px, float scale) const override {
    if (text.empty() || color.w <= 0.f) return;
    const float drawn = fontSize * scale;  // not `size`: the widget has one
    if (outline.w > 0.f) {
      const float d = std::max(1.f, drawn * 0.06f);
      const Vec4 edge{outline.x, outline.y, outline.z, outline.w * color.w};
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if (dx || dy) out.text({px.x + float(dx) * d, px.y + float(dy) * d, px.w, px.h}, text, drawn, edge, align, bold);
    }
    out.text(px, text, drawn, color, align, bold);
  }
};

}  // namespace ew
