#pragma once
// One alpha atlas that glyphs are rasterised into as text first needs them. Every glyph sits in a
// cell aligned to kCellAlign texels with a whole empty block of that size on every side, so the
// renderer's mipmaps (which average 2x2, 4x4, 8x8 blocks) and their bilinear filter never blend a
// neighbour into a glyph drawn small: no stray bar beside an "L".
#include <cstdint>
#include <optional>
#include <vector>

namespace ew {

class GlyphAtlas {
 public:
  static constexpr int kCellAlign = 8;

  // The texels are allocated with the first glyph (a font only measured never needs them).
  explicit GlyphAtlas(int width = 1024, int height = 1024);

  struct Slot {
    int x = 0, y = 0;  // top-left texel of the glyph's bitmap
  };
  // Copies a `w` x `h` bitmap (rows top to bottom, `pitch` bytes apart) into a free cell; nothing
  // when the atlas is full.
  std::optional<Slot> add(int w, int h, const uint8_t* pixels, int pitch);
  // Empties the atlas (every earlier slot is gone).
  void clear();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }  // empty until the first glyph
  // Bumped on every change, so a copy on the GPU knows to upload again.
  uint32_t revision() const { return revision_; }

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;  // the open shelf: where the next cell goes
  uint32_t revision_ = 1;
};

}  // namespace ew
