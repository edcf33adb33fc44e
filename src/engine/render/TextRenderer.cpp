#include "engine/render/TextRenderer.h"

#include "engine/log/Log.h"
#include "engine/render/Font.h"

namespace ew {

struct TextRenderer::Impl {
  std::unique_ptr<Font> owned;  // a font of our own, when made from a file
  const Font* font = nullptr;
  std::shared_ptr<Texture> atlas;  // an RGBA copy of the font's alpha atlas
  uint32_t atlasRevision = 0;

  // The atlas as the renderer draws it, copied again whenever the font has added glyphs.
  const std::shared_ptr<Texture>& currentAtlas() {
    if (!atlas) {
      atlas = std::make_shared<Texture>();
      atlas->width = font->atlasWidth();
      atlas->height = font->atlasHeight();
      atlas->repeat = false;
      atlas->rgba.assign(size_t(atlas->width) * size_t(atlas->height) * 4, 255);
    }
    if (atlasRevision != font->atlasRevision()) {
      const std::vector<uint8_t>& alpha = font->atlas();
      for (size_t i = 0; i < alpha.size(); ++i) atlas->rgba[i * 4 + 3] = alpha[i];
      atlasRevision = font->atlasRevision();
      ++atlas->revision;
    }
    return atlas;
  }
};

TextRenderer::TextRenderer(const std::string& fontPath) : impl_(std::make_unique<Impl>()) {
  impl_->owned = std::make_unique<Font>(fontPath);
  impl_->font = impl_->owned.get();
  if (!impl_->font->loaded()) log("Font could not be read; text is not drawn");
}

TextRenderer::TextRenderer(const Font& font) : impl_(std::make_unique<Impl>()) { impl_->font = &font; }

TextRenderer::~TextRenderer() = default;

bool TextRenderer::loaded() const { return impl_->font->loaded(); }

float TextRenderer::lineHeight(float size) const { return loaded() ? impl_->font->lineHeight(size) : size; }

Vec2 TextRenderer::measure(const std::string& text, float size) {
  if (!loaded() || text.empty()) return {0.f, 0.f};
  return impl_->font->measure(text, size);
}

std::shared_ptr<const Texture> TextRenderer::layout(const std::string& text, float size, const Rect& box, TextAlign align,
                                                    std::vector<Quad>& out) {
  if (!loaded() || text.empty() || size <= 0.f) return nullptr;
  for (const GlyphQuad& g : impl_->font->layout(text, size, box, align)) out.push_back({g.rect, g.uv0, g.uv1});
  return impl_->currentAtlas();  // after the layout: it may have added glyphs
}

}  // namespace ew
