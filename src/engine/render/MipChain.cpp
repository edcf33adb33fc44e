/*
 * Builds smaller copies of an RGBA8 image by averaging blocks of texels, each level made from the
 * one before it. halveImage() has a quick path for images at least 2 texels on both sides and a
 * general one for single rows or columns.
 */
#include "engine/render/MipChain.h"

#include <algorithm>

namespace ew {

MipLevel halveImage(const uint8_t* rgba, int width, int height) {
  MipLevel out;
  // An odd side drops its last row or column: a width of 5 gives 2, made from columns 0 to 3.
  out.width = std::max(width / 2, 1);
  out.height = std::max(height / 2, 1);
  out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
  const int dx = width > 1 ? 1 : 0, dy = height > 1 ? 1 : 0;  // a side of 1 has no second texel to take
  const unsigned count = unsigned((1 + dx) * (1 + dy));
  const size_t row = size_t(width) * 4;
  uint8_t* dst = out.rgba.data();
  if (dx && dy) {  // the common case, without a choice per texel (the glyph atlas has a million)
    const size_t outRow = size_t(out.width) * 4;
    for (int y = 0; y < out.height; ++y) {
      const uint8_t* top = rgba + size_t(y * 2) * row;
      const uint8_t* bottom = top + row;
      uint8_t* d = dst + size_t(y) * outRow;
      for (size_t i = 0; i < outRow; ++i) {
        // Maps an output byte to the same channel of the left source texel. Byte 5, green of texel
        // 1, reads byte 9, green of source texel 2, and a + 4 is green of texel 3.
        const size_t a = (i / 4) * 8 + i % 4;
        d[i] = uint8_t((unsigned(top[a]) + top[a + 4] + bottom[a] + bottom[a + 4] + 2u) / 4u);
      }
    }
    return out;
  }
  for (int y = 0; y < out.height; ++y) {
    const uint8_t* top = rgba + size_t(y * 2) * row;
    // With a height of 1 this equals top and is not read.
    const uint8_t* bottom = top + size_t(dy) * row;
    for (int x = 0; x < out.width; ++x) {
      const size_t a = size_t(x * 2) * 4, b = a + size_t(dx) * 4;
      for (size_t c = 0; c < 4; ++c) {
        unsigned sum = top[a + c] + (dx ? unsigned(top[b + c]) : 0u);
        if (dy) sum += unsigned(bottom[a + c]) + (dx ? unsigned(bottom[b + c]) : 0u);
        *dst++ = uint8_t((sum + count / 2) / count);
      }
    }
  }
  return out;
}

std::vector<MipLevel> mipChain(const uint8_t* rgba, int width, int height) {
  std::vector<MipLevel> levels;
  levels.reserve(32);  // more levels than any image GL takes; rgba below stays valid
  // A side that reaches 1 stays there while the other shrinks: 8 x 2 gives 4 x 1, 2 x 1 and 1 x 1.
  while (width > 1 || height > 1) {
    levels.push_back(halveImage(rgba, width, height));
    rgba = levels.back().rgba.data();
    width = levels.back().width;
    height = levels.back().height;
  }
  return levels;
}

}  // namespace ew
