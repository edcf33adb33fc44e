#pragma once
// An RGBA8 image on the CPU. The renderer uploads it on first use and again whenever `revision`
// changes; it forgets the upload when the last shared_ptr to the texture goes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace ew {

struct Texture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, first row at the top
  bool smooth = true;         // linear filtering (false: nearest, for pixel art)
  bool repeat = true;         // wrap outside 0..1 (false: clamp)
  uint32_t revision = 0;      // bump after editing `rgba` so the renderer uploads it again

  bool valid() const { return width > 0 && height > 0 && rgba.size() == size_t(width) * size_t(height) * 4; }
  Vec4 pixel(int x, int y) const;  // 0..1 per channel; transparent black outside the image
  void setPixel(int x, int y, const Vec4& color);
};

std::shared_ptr<Texture> makeSolidTexture(Vec4 color);
std::shared_ptr<Texture> makeCheckerTexture(int size, int cells, Vec4 a, Vec4 b);
// Top row `top`, bottom row `bottom`.
std::shared_ptr<Texture> makeGradientTexture(int height, Vec4 top, Vec4 bottom);
// Smooth value noise between two colours; the same seed gives the same image.
std::shared_ptr<Texture> makeNoiseTexture(int size, Vec4 a, Vec4 b, uint32_t seed, int cells = 8);
// A white disc with a soft edge on a transparent square, shared by every round widget.
std::shared_ptr<const Texture> discTexture();
// Loads a PNG, JPEG or similar file; null with a message in `error` when it cannot be read.
std::shared_ptr<Texture> loadTexture(const std::string& path, std::string* error);

}  // namespace ew
