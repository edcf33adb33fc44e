#pragma once
// Text for the 2D layer: lays strings out as quads textured from a glyph atlas, which the renderer
// draws like image rects. This one class is where the renderer's text comes from: it lays out
// with the UI's shared Font (so drawn text matches what widgets measure) or with a font of its
// own loaded from a file, and keeps an RGBA copy of that font's atlas for the GPU.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/DrawList.h"

namespace ew {

class Font;

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextRenderer {
 public:
  struct Quad {
    Rect rect;    // pixels
    Vec2 uv0, uv1;  // into the atlas
  };

  explicit TextRenderer(const std::string& fontPath = kDefaultFontPath);
  explicit TextRenderer(const Font& font);  // lays out with `font`, which must outlive this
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
