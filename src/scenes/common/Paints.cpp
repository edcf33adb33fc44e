/*
 * Generates the paints in code, each from a hue and a pattern chosen by its index. They are built
 * on the first call and the same array is returned after that, so callers share the textures.
 */
#include "scenes/common/Paints.h"

#include <cmath>

namespace emberwing {

namespace {

ew::Vec4 hsv(float h, float s, float v) {
  const float c = v * s, x = c * (1.f - std::fabs(std::fmod(h * 6.f, 2.f) - 1.f)), m = v - c;
  // The remainder sends a hue of exactly 1 back to sector 0, red, rather than past the end of the
  // table.
  const int sector = int(h * 6.f) % 6;
  const ew::Vec3 rgb[6] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
  return {rgb[sector].x + m, rgb[sector].y + m, rgb[sector].z + m, 1.f};
}

// Pattern p of a paint: 0 plain, 1 stripes, 2 checks, 3 scales, 4 noise.
std::shared_ptr<ew::Texture> paint(int i) {
  // Golden-ratio steps keep neighbouring paints well apart in hue: 0, 0.618, 0.236, 0.854.
  const float hue = std::fmod(float(i) * 0.618034f, 1.f);
  const ew::Vec4 a = hsv(hue, 0.75f, 0.95f), b = hsv(std::fmod(hue + 0.08f, 1.f), 0.85f, 0.45f);
  const int pattern = i % 5;
  if (pattern == 4) return ew::makeNoiseTexture(64, a, b, uint32_t(100 + i));
  if (pattern == 2) return ew::makeCheckerTexture(64, 8, a, b);
  auto t = ew::makeSolidTexture(a);
  const int size = 64;
  t->width = t->height = size;
  t->rgba.assign(size_t(size * size * 4), 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float f = 0.f;
      if (pattern == 1) f = (y / 8) % 2 ? 1.f : 0.f;
      // Distance is taken from the middle of each 16-pixel tile's first row: at x 8, y 4 it is 4
      // and gives a, at y 12 it gives b.
      if (pattern == 3) f = std::fmod(std::hypot(float(x % 16) - 8.f, float(y % 16)), 16.f) < 9.f ? 0.f : 1.f;
      if (pattern == 0) f = float(y) / float(size) * 0.35f;  // a soft sheen
      t->setPixel(x, y, a * (1.f - f) + b * f);
    }
  return t;
}

}  // namespace

const std::array<std::shared_ptr<const ew::Texture>, 20>& vehiclePaints() {
  static const auto all = [] {
    std::array<std::shared_ptr<const ew::Texture>, 20> p;
    for (int i = 0; i < 20; ++i) p[size_t(i)] = paint(i);
    return p;
  }();
  return all;
}

}  // namespace emberwing
