#pragma once
// Text for the 2D layer: bakes a TrueType font into CPU atlases (one per size band, made on first
// use) and lays strings out as textured quads. The renderer draws the quads like image rects.
// This one class is where text comes from, so another font source can replace it.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/DrawList.h"

namespace ew {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextRenderer {
 public:
  struct Quad {
    Rect rect;    // pixels
    Vec2 uv0, uv1;  // into the atlas
  };

  explicit TextRenderer(const std::string& fontPath = kDefaultFontPath);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  bool loaded() const;
  // Appends the glyph quads of `text` (UTF-8, '\n' breaks lines) at pixel size `size`, aligned
  // within `box`, and returns the atlas they sample; null (nothing appended) without a font.
  std::shared_ptr<const Texture> layout(const std::string& text, float size, const Rect& box, TextAlign align, std::vector<Quad>& out);
  // Width of the widest line and the height of all lines, in pixels.
  Vec2 measure(const std::string& text, float size);
  float lineHeight(float size) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ew
