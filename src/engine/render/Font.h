#pragma once
// Text fonts: DejaVu Sans (regular and bold) baked once into an alpha atlas on the CPU.
// Widgets and the GUI measure with it; the renderer draws DrawList text with layout() quads.
// A missing font file is logged once; the font then measures as fixed width and lays out no quads.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/render/DrawList.h"

namespace ew {

// One glyph placed on screen: a pixel rect (origin top-left) and its atlas coordinates (0..1).
struct GlyphQuad {
  Rect rect;
  Vec2 uv0{0.f}, uv1{0.f};
};

class Font {
 public:
  // The shared regular or bold face (loaded at first use).
  static const Font& get(bool bold = false);
  // Loads a face from a file; check loaded().
  explicit Font(const std::filesystem::path& ttf, float bakePixelSize = 48.f);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool loaded() const { return !glyphs_.empty(); }

  // --- the atlas: one alpha byte per texel, rows top to bottom
  int atlasWidth() const { return atlasW_; }
  int atlasHeight() const { return atlasH_; }
  const std::vector<uint8_t>& atlas() const { return atlas_; }
  float bakePixelSize() const { return bakeSize_; }

  // --- metrics at a pixel size (the height from the lowest descender to the highest ascender)
  float ascent(float pixelSize) const;
  float lineHeight(float pixelSize) const;
  float advance(uint32_t codepoint, float pixelSize) const;
  // Width of the widest line and height of all lines ('\n' breaks lines; UTF-8).
  Vec2 measure(std::string_view text, float pixelSize) const;
  // The glyphs of `text` aligned within `box`.
  std::vector<GlyphQuad> layout(std::string_view text, float pixelSize, const Rect& box, TextAlign align) const;

 private:
  struct Glyph {
    uint16_t x0, y0, x1, y1;  // atlas texels
    float xoff, yoff, xoff2, yoff2, xadvance;
  };
  const Glyph* glyph(uint32_t codepoint) const;
  float lineWidth(std::string_view line, float pixelSize) const;

  float bakeSize_;
  float ascent_ = 0.9f, lineHeight_ = 1.2f;  // per pixel of size
  int atlasW_ = 0, atlasH_ = 0;
  std::vector<uint8_t> atlas_;
  std::vector<Glyph> glyphs_;  // printable ASCII, then Latin-1
};

// Decodes one UTF-8 code point at `i` and advances `i` (a malformed byte reads as '?').
uint32_t nextCodepoint(std::string_view s, size_t& i);

}  // namespace ew
