#pragma once
// Text fonts: DejaVu Sans (regular and bold) with a CJK fallback, shaped by HarfBuzz and
// rasterised by FreeType into one alpha atlas as glyphs are first needed (printable ASCII and
// Latin-1 up front). Widgets and the GUI measure with it; the renderer draws DrawList text with
// layout() quads. Glyph advances scale exactly with the size, so a text twice the size is twice
// as wide. A missing font file is logged once; the font then measures as fixed width and lays
// out no quads.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextShaper.h"

namespace ew {

class FontFaces;

// One glyph placed on screen: a pixel rect (origin top-left) and its atlas coordinates (0..1).
struct GlyphQuad {
  Rect rect;
  Vec2 uv0{0.f}, uv1{0.f};
};

inline constexpr const char* kFallbackFontPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

class Font {
 public:
  // The shared regular or bold face (loaded at first use).
  static const Font& get(bool bold = false);
  // Loads `ttf` with the CJK fallback behind it; check loaded().
  explicit Font(const std::filesystem::path& ttf, float bakePixelSize = 48.f);
  // Loads a chain of faces, the first being the main one.
  Font(const std::vector<std::filesystem::path>& chain, float bakePixelSize);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool loaded() const;

  // --- the atlas: one alpha byte per texel, rows top to bottom; its size never changes, its
  // contents grow as layout() meets new glyphs (revision() tells when)
  int atlasWidth() const { return atlas_.width(); }
  int atlasHeight() const { return atlas_.height(); }
  const std::vector<uint8_t>& atlas() const { return atlas_.pixels(); }
  uint32_t atlasRevision() const { return atlas_.revision(); }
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
    int x = 0, y = 0, w = 0, h = 0;  // atlas texels (w == 0: nothing to draw, a space)
    float left = 0, top = 0;         // bitmap offset from the pen, bake pixels (top: up)
  };
  const ShapedLine& shaped(std::string_view line) const;
  const Glyph& glyph(uint16_t face, uint32_t index) const;
  float lineWidth(std::string_view line, float pixelSize) const;

  float bakeSize_;
  std::unique_ptr<FontFaces> faces_;
  // Filled as text is measured and drawn; both are caches, so a const font may grow them.
  mutable GlyphAtlas atlas_;
  mutable bool warmed_ = false;
  mutable std::unordered_map<uint64_t, Glyph> glyphs_;
  struct TextHash {
    using is_transparent = void;  // find() with a string_view: no string made per lookup
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  mutable std::unordered_map<std::string, ShapedLine, TextHash, std::equal_to<>> lines_;
};

// Decodes one UTF-8 code point at `i` and advances `i` (a malformed byte reads as '?').
uint32_t nextCodepoint(std::string_view s, size_t& i);

}  // namespace ew
