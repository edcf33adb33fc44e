#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace ew {

namespace {
int roundUp(int v) { return (v + GlyphAtlas::kCellAlign - 1) / GlyphAtlas::kCellAlign * GlyphAtlas::kCellAlign; }
}  // namespace

GlyphAtlas::GlyphAtlas(int width, int height) : width_(width), height_(height) {}

void GlyphAtlas::clear() {
  std::fill(pixels_.begin(), pixels_.end(), uint8_t(0));
  shelfX_ = shelfY_ = shelfH_ = 0;
  ++revision_;
}

std::optional<GlyphAtlas::Slot> GlyphAtlas::add(int w, int h, const uint8_t* pixels, int pitch) {
  if (w < 0 || h < 0) return std::nullopt;
  // A cell is one empty block, then the bitmap rounded up to whole blocks: every glyph has an
  // empty block on each side (its own before it, the next cell's after it).
  const int cellW = kCellAlign + roundUp(w), cellH = kCellAlign + roundUp(h);
  if (cellW > width_ || cellH > height_) return std::nullopt;
  if (shelfX_ + cellW > width_) {  // start the next shelf
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + cellH > height_) return std::nullopt;
  if (pixels_.empty()) pixels_.assign(size_t(width_) * size_t(height_), 0);
  const Slot slot{shelfX_ + kCellAlign, shelfY_ + kCellAlign};
  for (int row = 0; row < h; ++row)
    std::memcpy(&pixels_[size_t(slot.y + row) * size_t(width_) + size_t(slot.x)], pixels + ptrdiff_t(row) * pitch, size_t(w));
  shelfX_ += cellW;
  shelfH_ = std::max(shelfH_, cellH);
  ++revision_;
  return slot;
}

}  // namespace ew
