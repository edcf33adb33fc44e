#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "engine/io/RegularFile.h"
#include "engine/log/Log.h"
#include "engine/render/Font.h"

#define STBTT_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic ignored "-Wunused-function"  // the static copy keeps only what this file uses
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace ew {
namespace {

constexpr int kFirstChar = 32, kCharCount = 224;  // printable ASCII and Latin-1
constexpr std::array<float, 7> kBands = {14.f, 20.f, 28.f, 40.f, 56.f, 80.f, 112.f};

// The next code point of a UTF-8 string; malformed bytes read as '?'.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
  const auto byte = [&](size_t k) { return k < s.size() ? uint8_t(s[k]) : uint8_t(0); };
  const uint8_t c = byte(i);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0) {
    ++i;
    return '?';
  }
  uint32_t cp = extra == 0 ? c : c & (0x3f >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + size_t(k)) & 0xc0) != 0x80) {
      i += size_t(k);
      return '?';
    }
    cp = (cp << 6) | (byte(i + size_t(k)) & 0x3f);
  }
  i += size_t(extra) + 1;
  return cp;
}

int glyphIndex(uint32_t cp) { return cp >= uint32_t(kFirstChar) && cp < uint32_t(kFirstChar + kCharCount) ? int(cp) - kFirstChar : '?' - kFirstChar; }

}  // namespace

struct TextRenderer::Impl {
  struct Atlas {
    float bandSize = 0.f;
    std::shared_ptr<Texture> texture;
    std::vector<stbtt_packedchar> glyphs;
  };
  const Font* shared = nullptr;  // the UI's font, when laying out with it
  std::shared_ptr<Texture> sharedAtlas;
  std::vector<unsigned char> ttf;
  stbtt_fontinfo info{};
  bool ok = false;
  float ascent = 0.f, descent = 0.f, lineGap = 0.f;  // font units
  std::vector<Atlas> atlases;

  const Atlas* atlasFor(float size);
  float scale(float size) const { return stbtt_ScaleForPixelHeight(&info, size); }
};

const TextRenderer::Impl::Atlas* TextRenderer::Impl::atlasFor(float size) {
  float band = kBands.back();
  for (float b : kBands)
    if (b >= size) {
      band = b;
      break;
    }
  for (const Atlas& a : atlases)
    if (a.bandSize == band) return &a;
  const int over = band <= 40.f ? 2 : 1;
  Atlas a;
  a.bandSize = band;
  a.glyphs.resize(kCharCount);
  for (int side = 256; side <= 4096; side *= 2) {
    std::vector<unsigned char> alpha(size_t(side) * size_t(side));
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, alpha.data(), side, side, 0, 1, nullptr)) break;
    stbtt_PackSetOversampling(&pack, unsigned(over), unsigned(over));
    const bool fits = stbtt_PackFontRange(&pack, ttf.data(), 0, band, kFirstChar, kCharCount, a.glyphs.data()) != 0;
    stbtt_PackEnd(&pack);
    if (!fits) continue;
    a.texture = std::make_shared<Texture>();
    a.texture->width = a.texture->height = side;
    a.texture->repeat = false;
    a.texture->rgba.resize(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
      uint8_t* p = &a.texture->rgba[i * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = alpha[i];
    }
    atlases.push_back(std::move(a));
    return &atlases.back();
  }
  log("Font atlas could not be baked; text of that size is not drawn");
  return nullptr;
}

TextRenderer::TextRenderer(const std::string& fontPath) : impl_(std::make_unique<Impl>()) {
  constexpr std::size_t kMaxFontBytes = std::size_t(64) << 20;  // the largest real fonts are a few MiB
  std::string bytes;
  if (readRegularFile(fontPath, kMaxFontBytes, bytes) == FileRead::Ok) impl_->ttf.assign(bytes.begin(), bytes.end());
  if (impl_->ttf.empty() || !stbtt_InitFont(&impl_->info, impl_->ttf.data(), stbtt_GetFontOffsetForIndex(impl_->ttf.data(), 0))) {
    log("Font could not be read; text is not drawn");
    impl_->ttf.clear();
    return;
  }
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
  impl_->ascent = float(a), impl_->descent = float(d), impl_->lineGap = float(g);
  impl_->ok = true;
}

TextRenderer::TextRenderer(const Font& font) : impl_(std::make_unique<Impl>()) {
  impl_->shared = &font;
  impl_->ok = font.loaded();
  if (!impl_->ok) return;  // the font has said why
  auto t = std::make_shared<Texture>();
  t->width = font.atlasWidth();
  t->height = font.atlasHeight();
  t->repeat = false;
  t->rgba.resize(font.atlas().size() * 4);
  for (size_t i = 0; i < font.atlas().size(); ++i) {
    uint8_t* p = &t->rgba[i * 4];
    p[0] = p[1] = p[2] = 255;
    p[3] = font.atlas()[i];
  }
  impl_->sharedAtlas = std::move(t);
}

TextRenderer::~TextRenderer() = default;

bool TextRenderer::loaded() const { return impl_->ok; }

float TextRenderer::lineHeight(float size) const {
  if (impl_->shared) return impl_->shared->lineHeight(size);
  if (!impl_->ok) return size;
  return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->scale(size);
}

Vec2 TextRenderer::measure(const std::string& text, float size) {
  if (!impl_->ok || text.empty()) return {0.f, 0.f};
  if (impl_->shared) return impl_->shared->measure(text, size);
  const float s = impl_->scale(size);
  float widest = 0.f, line = 0.f;
  int lines = 1;
  int prev = 0;
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = nextCodePoint(text, i);
    if (cp == '\n') {
      widest = std::max(widest, line);
      line = 0.f, prev = 0, ++lines;
      continue;
    }
    const int cpDrawn = glyphIndex(cp) + kFirstChar;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, cpDrawn, &advance, &bearing);
    if (prev) line += float(stbtt_GetCodepointKernAdvance(&impl_->info, prev, cpDrawn)) * s;
    line += float(advance) * s;
    prev = cpDrawn;
  }
  return {std::max(widest, line), float(lines) * lineHeight(size)};
}

std::shared_ptr<const Texture> TextRenderer::layout(const std::string& text, float size, const Rect& box, TextAlign align,
                                                    std::vector<Quad>& out) {
  if (!impl_->ok || text.empty() || size <= 0.f) return nullptr;
  if (impl_->shared) {
    for (const GlyphQuad& g : impl_->shared->layout(text, size, box, align)) out.push_back({g.rect, g.uv0, g.uv1});
    return impl_->sharedAtlas;
  }
  const Impl::Atlas* atlas = impl_->atlasFor(size);
  if (!atlas) return nullptr;
  const float toScreen = size / atlas->bandSize;  // atlas pixels to screen pixels
  const float s = impl_->scale(size);
  const int a = int(align);
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  const float total = measure(text, size).y;
  float top = box.y + (row == 0 ? 0.f : row == 1 ? (box.h - total) * 0.5f : box.h - total);
  const float baseline = impl_->ascent * s;

  size_t lineStart = 0;
  while (lineStart <= text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    const std::string line = text.substr(lineStart, lineEnd - lineStart);
    const float width = measure(line, size).x;
    const float left = box.x + (column == 0 ? 0.f : column == 1 ? (box.w - width) * 0.5f : box.w - width);
    float penX = 0.f, penY = 0.f;  // atlas pixels from the line's origin
    int prev = 0;
    for (size_t i = 0; i < line.size();) {
      const int index = glyphIndex(nextCodePoint(line, i));
      const int cp = index + kFirstChar;
      if (prev) penX += float(stbtt_GetCodepointKernAdvance(&impl_->info, prev, cp)) * s / toScreen;
      prev = cp;
      stbtt_aligned_quad q;
      stbtt_GetPackedQuad(atlas->glyphs.data(), atlas->texture->width, atlas->texture->height, index, &penX, &penY, &q, 0);
      if (stbtt_IsGlyphEmpty(&impl_->info, stbtt_FindGlyphIndex(&impl_->info, cp))) continue;  // a space
      const float x = left + q.x0 * toScreen, y = std::round(top + baseline) + q.y0 * toScreen;
      out.push_back({{x, y, (q.x1 - q.x0) * toScreen, (q.y1 - q.y0) * toScreen}, {q.s0, q.t0}, {q.s1, q.t1}});
    }
    top += lineHeight(size);
    lineStart = lineEnd + 1;
  }
  return atlas->texture;
}

}  // namespace ew
