#include "engine/render/Font.h"

#define STBTT_STATIC  // private copy: another part of the program may include stb_truetype too
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include <cmath>
#include <iterator>

#include "engine/io/RegularFile.h"
#include "engine/log/Log.h"

namespace ew {

namespace {

constexpr uint32_t kAsciiFirst = 32, kAsciiCount = 95;     // ' ' .. '~'
constexpr uint32_t kLatinFirst = 160, kLatinCount = 96;    // no-break space .. 'ÿ'
constexpr std::size_t kMaxFontBytes = std::size_t(64) << 20;  // the largest real fonts are a few MiB
constexpr float kFallbackAdvance = 0.6f;                   // per pixel of size, without a font

std::vector<unsigned char> readFile(const std::filesystem::path& p) {
  std::string bytes;
  if (readRegularFile(p, kMaxFontBytes, bytes) != FileRead::Ok) return {};
  return {bytes.begin(), bytes.end()};
}

}  // namespace

uint32_t nextCodepoint(std::string_view s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + size_t(extra) >= s.size()) {
    ++i;
    return '?';
  }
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

const Font& Font::get(bool bold) {
  static const Font regular("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  static const Font heavy("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  return bold ? heavy : regular;
}

Font::Font(const std::filesystem::path& ttf, float bakePixelSize) : bakeSize_(bakePixelSize) {
  const std::vector<unsigned char> data = readFile(ttf);
  stbtt_fontinfo info;
  if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    log("Font file missing or unreadable; text is measured with a fixed-width fallback");
    return;
  }
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize_);
  ascent_ = float(asc) * scale / bakeSize_;
  lineHeight_ = float(asc - desc + gap) * scale / bakeSize_;

  std::vector<stbtt_packedchar> packed(kAsciiCount + kLatinCount);
  stbtt_pack_range ranges[2] = {};
  ranges[0] = {bakeSize_, int(kAsciiFirst), nullptr, int(kAsciiCount), packed.data(), 0, 0};
  ranges[1] = {bakeSize_, int(kLatinFirst), nullptr, int(kLatinCount), packed.data() + kAsciiCount, 0, 0};
  // Grow the atlas until every glyph fits.
  for (int side = 256; side <= 4096; side *= 2) {
    atlas_.assign(size_t(side) * size_t(side), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, atlas_.data(), side, side, 0, 1, nullptr)) break;
    const bool ok = stbtt_PackFontRanges(&pc, data.data(), 0, ranges, 2) != 0;
    stbtt_PackEnd(&pc);
    if (!ok) continue;
    atlasW_ = atlasH_ = side;
    for (const stbtt_packedchar& p : packed)
      glyphs_.push_back({p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance});
    return;
  }
  atlas_.clear();
  log("Font could not be baked into an atlas; text is measured with a fixed-width fallback");
}

Font::~Font() = default;

const Font::Glyph* Font::glyph(uint32_t cp) const {
  if (glyphs_.empty()) return nullptr;
  if (cp >= kAsciiFirst && cp < kAsciiFirst + kAsciiCount) return &glyphs_[cp - kAsciiFirst];
  if (cp >= kLatinFirst && cp < kLatinFirst + kLatinCount) return &glyphs_[kAsciiCount + cp - kLatinFirst];
  return &glyphs_['?' - kAsciiFirst];
}

float Font::ascent(float px) const { return ascent_ * px; }
float Font::lineHeight(float px) const { return lineHeight_ * px; }

float Font::advance(uint32_t cp, float px) const {
  if (cp == '\n') return 0.f;
  const Glyph* g = glyph(cp);
  return g ? g->xadvance * px / bakeSize_ : kFallbackAdvance * px;
}

float Font::lineWidth(std::string_view line, float px) const {
  float w = 0.f;
  for (size_t i = 0; i < line.size();) w += advance(nextCodepoint(line, i), px);
  return w;
}

Vec2 Font::measure(std::string_view text, float px) const {
  float widest = 0.f;
  int lines = 0;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    widest = std::max(widest, lineWidth(text.substr(start, end == std::string_view::npos ? end : end - start), px));
    ++lines;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {widest, text.empty() ? 0.f : float(lines) * lineHeight(px)};
}

std::vector<GlyphQuad> Font::layout(std::string_view text, float px, const Rect& box, TextAlign align) const {
  std::vector<GlyphQuad> out;
  if (text.empty() || px <= 0.f) return out;
  const int a = int(align);
  const int column = a % 3, row = a / 3;  // TextAlign is ordered Upper/Middle/Lower x Left/Center/Right
  const float blockH = measure(text, px).y;
  const float top = row == 0 ? box.y : row == 1 ? box.y + (box.h - blockH) * 0.5f : box.y + box.h - blockH;
  const float s = px / bakeSize_;
  size_t start = 0;
  for (int line = 0;; ++line) {
    const size_t end = text.find('\n', start);
    const std::string_view ln = text.substr(start, end == std::string_view::npos ? end : end - start);
    const float w = lineWidth(ln, px);
    float x = std::round(column == 0 ? box.x : column == 1 ? box.x + (box.w - w) * 0.5f : box.x + box.w - w);
    const float baseline = std::round(top + ascent(px) + float(line) * lineHeight(px));
    for (size_t i = 0; i < ln.size();) {
      const uint32_t cp = nextCodepoint(ln, i);
      const Glyph* g = glyph(cp);
      if (!g) break;
      if (g->x1 > g->x0 && g->y1 > g->y0) {
        GlyphQuad q;
        q.rect = {x + g->xoff * s, baseline + g->yoff * s, (g->xoff2 - g->xoff) * s, (g->yoff2 - g->yoff) * s};
        q.uv0 = {float(g->x0) / float(atlasW_), float(g->y0) / float(atlasH_)};
        q.uv1 = {float(g->x1) / float(atlasW_), float(g->y1) / float(atlasH_)};
        out.push_back(q);
      }
      x += g->xadvance * s;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace ew
