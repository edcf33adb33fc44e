#pragma once
// The root of a widget tree. Widgets below it are laid out in reference units and scaled to the
// screen by one factor for both axes (so nothing stretches), chosen by scaleMode:
//   ShrinkToFit  the smaller of screen/reference on the two axes (the default): the whole
//                reference area always fits on screen
//   MatchHeight  screen height / reference height
//   MatchWidth   screen width / reference width
// The canvas itself covers the whole screen: screen size / scale reference units, so widgets
// anchored to an edge or a corner stay there on any aspect ratio.
#include <algorithm>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace ew {

class Canvas : public Component {
 public:
  enum class ScaleMode { ShrinkToFit, MatchHeight, MatchWidth };

  Vec2 referenceResolution{1280.f, 720.f};
  ScaleMode scaleMode = ScaleMode::ShrinkToFit;
  int sortOrder = 0;  // canvases draw in increasing order (later on top); ties keep creation order

  float scaleFor(Vec2 screen) const {
    const Vec2 ref = glm::max(referenceResolution, Vec2(1.f));
    const Vec2 r = screen / ref;
    switch (scaleMode) {
      case ScaleMode::MatchHeight: return r.y;
      case ScaleMode::MatchWidth: return r.x;
      case ScaleMode::ShrinkToFit: break;
    }
    return std::min(r.x, r.y);
  }
};

}  // namespace ew
