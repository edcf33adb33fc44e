#pragma once
// A filled rectangle, optionally textured (the texture's colours are multiplied by `color`).
// `round` draws the disc inscribed in the rectangle instead (when no texture is set).
#include <memory>

#include "engine/ui/Widget.h"

namespace ew {

struct Texture;  // engine/render/Texture.h

class Image : public Widget {
 public:
  Vec4 color{1.f};
  std::shared_ptr<const Texture> texture;
  bool round = false;

  void draw(DrawList& out, const Rect& px, float /*scale*/) const override {
    if (color.w > 0.f) out.rect(px, color, shownTexture());
  }

 protected:
  std::shared_ptr<const Texture> shownTexture() const;
};

}  // namespace ew
