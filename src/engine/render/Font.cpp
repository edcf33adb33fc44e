/*
 * Turns UTF-8 text into widths and textured quads over the font's glyph atlas. Each line is shaped
 * at the bake size and cached, and measuring and layout scale that result to the wanted size, so
 * one set of bitmaps serves all sizes. layout() rasterises a glyph when it first needs it. The
 * const methods fill these caches without taking a lock, so calls on one Font must not overlap.
 */
#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/FontFaces.h"

namespace ew {

namespace {

constexpr float kFallbackAdvance = 0.6f;  // per pixel of size, without a font
constexpr size_t kShapedLinesKept = 4096;  // a screen's worth of texts many times over

// Every glyph the menus and the HUD draw, rasterised before the first frame so the atlas rarely
// changes (each change is a new upload).
std::string commonCharacters() {
  std::string s;
  for (uint32_t cp = 32; cp < 127; ++cp) s += char(cp);
  for (uint32_t cp = 160; cp < 256; ++cp) {
    // Two-byte UTF-8: code point 0xE9 becomes 0xC3 0xA9.
    const char pair[2] = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
    s.append(pair, 2);
  }
  s += "\xC3\x97";  // the multiplication sign of "BOOST ×2"
  return s;
}

}  // namespace

// Needs i < s.size(). A bad lead byte, a sequence cut off by the end or a wrong continuation byte
// gives '?' and moves i by one only, so decoding picks up again at the next byte and a loop over
// it always ends.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + size_t(extra) >= s.size()) {
    ++i;
    return '?';
  }
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three extra bytes.
  // 0xC3 0xA9 gives 3, then (3 << 6) | 0x29 = 0xE9.
  uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((b(i + size_t(k)) & 0xC0) != 0x80) {
      ++i;
      return '?';
    }
    cp = (cp << 6) | (b(i + size_t(k)) & 0x3F);
  }
  i += size_t(extra) + 1;
  return cp;
}

// The first call builds both faces, whichever is asked for.
const Font& Font::get(bool bold) {
  static const Font regular(std::vector<std::filesystem::path>{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", kFallbackFontPath}, 48.f);
  static const Font heavy(std::vector<std::filesystem::path>{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", kFallbackFontPath}, 48.f);
  return bold ? heavy : regular;
}

Font::Font(const std::filesystem::path& ttf, float bakePixelSize)
    : Font(std::vector<std::filesystem::path>{ttf, kFallbackFontPath}, bakePixelSize) {}

Font::Font(const std::vector<std::filesystem::path>& chain, float bakePixelSize)
    : bakeSize_(bakePixelSize), faces_(std::make_unique<FontFaces>(chain, bakePixelSize)) {
  if (!loaded()) {
    log("Font file missing or unreadable; text is measured with a fixed-width fallback");
  }
}

Font::~Font() = default;

bool Font::loaded() const { return faces_ && !faces_->empty(); }

// The reference holds only until a later call finds the cache full and empties it, so finish with
// one line before shaping the next.
const ShapedLine& Font::shaped(std::string_view line) const {
  auto it = lines_.find(line);
  if (it != lines_.end()) return it->second;
  if (lines_.size() >= kShapedLinesKept) lines_.clear();
  return lines_.emplace(std::string(line), shapeLine(line, *faces_)).first->second;
}

const Font::Glyph& Font::glyph(uint16_t face, uint32_t index) const {
  // Glyph indices are per face, so the face goes in the upper half of the key: face 1, glyph 5 is
  // 0x100000005.
  const uint64_t key = (uint64_t(face) << 32) | index;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  FT_Face ft = faces_->face(face);
  // Only grey bitmaps with rows running downward are taken. A glyph that fails here is still
  // cached below and not tried again.
  if (FT_Load_Glyph(ft, index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0 && ft->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY &&
      ft->glyph->bitmap.pitch > 0) {
    const FT_Bitmap& bm = ft->glyph->bitmap;
    g.left = float(ft->glyph->bitmap_left);
    g.top = float(ft->glyph->bitmap_top);
    if (bm.width > 0 && bm.rows > 0) {
      auto slot = atlas_.add(int(bm.width), int(bm.rows), bm.buffer, bm.pitch);
      if (!slot) {  // full: start again with only what is drawn from now on
        log("Glyph atlas full; it starts again");
        atlas_.clear();
        // Cached glyphs hold atlas positions, so they must go together with the atlas contents.
        glyphs_.clear();
        slot = atlas_.add(int(bm.width), int(bm.rows), bm.buffer, bm.pitch);
      }
      if (slot) g.x = slot->x, g.y = slot->y, g.w = int(bm.width), g.h = int(bm.rows);
    }
  }
  return glyphs_.emplace(key, g).first->second;
}

float Font::ascent(float px) const { return faces_->ascent() * px; }
float Font::lineHeight(float px) const { return faces_->lineHeight() * px; }

// Encodes the code point and measures it as a line of its own, so it takes the same path as real
// text. Shaped without neighbours, its advances may not add up to lineWidth() of a whole word.
float Font::advance(uint32_t cp, float px) const {
  if (cp == '\n') return 0.f;
  if (!loaded()) return kFallbackAdvance * px;
  char utf8[4];
  size_t n = 0;
  if (cp < 0x80) {
    utf8[n++] = char(cp);
  } else if (cp < 0x800) {
    utf8[n++] = char(0xC0 | (cp >> 6));
  } else if (cp < 0x10000) {
    utf8[n++] = char(0xE0 | (cp >> 12));
    utf8[n++] = char(0x80 | ((cp >> 6) & 0x3F));
  } else {
    utf8[n++] = char(0xF0 | ((cp >> 18) & 0x07));
    utf8[n++] = char(0x80 | ((cp >> 12) & 0x3F));
    utf8[n++] = char(0x80 | ((cp >> 6) & 0x3F));
  }
  // The last continuation byte is common to the three longer forms: 0x20AC ends up as 0xE2 0x82
  // 0xAC.
  if (cp >= 0x80) utf8[n++] = char(0x80 | (cp & 0x3F));
  return lineWidth(std::string_view(utf8, n), px);
}

float Font::lineWidth(std::string_view line, float px) const {
  if (!loaded()) {
    float w = 0.f;
    // Stepping by code point counts a two-byte character once; at 20 px each one adds 12.
    for (size_t i = 0; i < line.size(); nextCodepoint(line, i)) w += kFallbackAdvance * px;
    return w;
  }
  return shaped(line).width * px / bakeSize_;
}

Vec2 Font::measure(std::string_view text, float px) const {
  float widest = 0.f;
  int lines = 0;
  size_t start = 0;
  // A trailing newline counts as one more, empty line: "a\n" is two lines high. Empty text also
  // passes through once, hence the zero height chosen for it below.
  while (true) {
    const size_t end = text.find('\n', start);
    widest = std::max(widest, lineWidth(text.substr(start, end == std::string_view::npos ? end : end - start), px));
    ++lines;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const float lh = loaded() ? lineHeight(px) : 1.2f * px;
  return {widest, text.empty() ? 0.f : float(lines) * lh};
}

std::vector<GlyphQuad> Font::layout(std::string_view text, float px, const Rect& box, TextAlign align) const {
  std::vector<GlyphQuad> out;
  if (!loaded() || text.empty() || px <= 0.f) return out;
  if (!warmed_) {  // the common glyphs in one go: one atlas upload for all of them
    // Set before the nested call, which would otherwise recurse without end. Its quads are
    // discarded; only the filled caches matter.
    warmed_ = true;
    layout(commonCharacters(), bakeSize_, {0.f, 0.f, 0.f, 0.f}, TextAlign::UpperLeft);
  }
  const int a = int(align);
  // MiddleRight is 5, so column 2 and row 1.
  const int column = a % 3, row = a / 3;  // TextAlign is ordered Upper/Middle/Lower x Left/Center/Right
  const float blockH = measure(text, px).y;
  const float top = row == 0 ? box.y : row == 1 ? box.y + (box.h - blockH) * 0.5f : box.y + box.h - blockH;
  const float s = px / bakeSize_;
  const float texelU = 1.f / float(atlas_.width()), texelV = 1.f / float(atlas_.height());
  size_t start = 0;
  for (int line = 0;; ++line) {
    const size_t end = text.find('\n', start);
    const std::string_view ln = text.substr(start, end == std::string_view::npos ? end : end - start);
    const ShapedLine& shape = shaped(ln);
    const float w = shape.width * s;
    // The line's start and baseline snap to whole pixels; glyphs within the line keep their
    // fractional offsets.
    const float x = std::round(column == 0 ? box.x : column == 1 ? box.x + (box.w - w) * 0.5f : box.x + box.w - w);
    const float baseline = std::round(top + ascent(px) + float(line) * lineHeight(px));
    for (const ShapedGlyph& sg : shape.glyphs) {
      const Glyph& g = glyph(sg.face, sg.glyph);
      if (g.w == 0) continue;  // a space
      GlyphQuad q;
      // Glyph offsets point up while the screen's y points down, hence the subtraction: baseline
      // 100, top 36 and scale 0.5 put the upper edge at 82.
      q.rect = {x + (sg.x + g.left) * s, baseline - (sg.y + g.top) * s, float(g.w) * s, float(g.h) * s};
      q.uv0 = {float(g.x) * texelU, float(g.y) * texelV};
      q.uv1 = {float(g.x + g.w) * texelU, float(g.y + g.h) * texelV};
      out.push_back(q);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace ew
