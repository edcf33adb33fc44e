/*
 * Paints square images that tile without a seam and keeps each one once made. surfaceTexture looks
 * in a locked table; on a miss shadeFor picks a shading function and paint calls it for each
 * pixel. The patterns combine tileableNoise, hash and sine bands, with whole numbers of cells or
 * periods across the image. A new pattern must keep to that, or opposite edges stop meeting.
 */
#include "engine/render/SurfaceTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <mutex>

namespace ew {

namespace {

constexpr int kSize = 256;

// Mixes cell and seed with wrapping unsigned arithmetic and scales the low 16 bits to 0..1, both
// ends included. The same arguments give the same value, so images are repeatable.
float hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

float valueNoise(float u, float v, int cells, uint32_t seed) {
  const float fx = u * float(cells), fy = v * float(cells);
  const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  const float tx = fx - float(ix), ty = fy - float(iy);
  // The smoothed weights have zero slope at both ends of a cell, so neighbouring cells join
  // without a visible crease.
  const float sx = tx * tx * (3.f - 2.f * tx), sy = ty * ty * (3.f - 2.f * ty);
  // Wraps lattice indices into 0..cells-1: with 8 cells, 8 becomes 0 and -1 becomes 7, so the last
  // column blends into the first. cells must be above zero.
  auto at = [&](int x, int y) { return hash(((x % cells) + cells) % cells, ((y % cells) + cells) % cells, seed); };
  const float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
  const float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
  return a + (b - a) * sy;
}

using Shade = std::function<Vec4(float u, float v)>;

std::shared_ptr<Texture> paint(const Shade& shade) {
  auto t = std::make_shared<Texture>();
  t->width = t->height = kSize;
  // The buffer needs its full size before the loop, since setPixel ignores writes to a texture
  // that is not valid(). Samples are taken at pixel centres, from 0.5/256 to 255.5/256, so the
  // step across the wrapped edge equals the others.
  t->rgba.assign(size_t(kSize) * kSize * 4, 255);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) t->setPixel(x, y, shade((float(x) + 0.5f) / kSize, (float(y) + 0.5f) / kSize));
  return t;
}

Vec4 grey(float g) { return {g, g, g, 1.f}; }
// One wave in 0..1 per unit of x: 0 gives 0.5, 0.25 gives 1 and 0.75 gives 0. It tiles when x
// grows by a whole number across the image.
float band(float x) { return 0.5f + 0.5f * std::sin(x * 6.2831853f); }

Shade shadeFor(Surface kind) {
  switch (kind) {
    case Surface::Rock:
      return [](float u, float v) { return grey(0.68f + 0.32f * tileableNoise(u, v, 8, 5, 11)); };
    case Surface::Strata:  // layered sandstone: bands across v, wavered by noise
      return [](float u, float v) {
        const float w = tileableNoise(u, v, 4, 3, 21);
        // The noise only shifts the phase, by up to 0.8 of a band, and is itself periodic, so the
        // six bands still meet at the edges.
        const float layers = band(v * 6.f + w * 0.8f);
        const float fine = tileableNoise(u, v, 32, 2, 22);
        return Vec4(0.74f + 0.2f * layers + 0.06f * fine, 0.7f + 0.18f * layers + 0.06f * fine, 0.66f + 0.14f * layers + 0.06f * fine, 1.f);
      };
    case Surface::Sand:  // wind ripples across u
      return [](float u, float v) {
        const float w = tileableNoise(u, v, 4, 2, 31);
        const float ripple = band(u * 24.f + w * 3.f);
        return grey(0.84f + 0.1f * ripple + 0.06f * tileableNoise(u, v, 64, 1, 32));
      };
    case Surface::Ice:  // pale, with darker veins where the noise crosses its middle
      return [](float u, float v) {
        const float n = tileableNoise(u, v, 6, 4, 41);
        // 0 where n is 0.5, rising to 1 once n is about 0.07 away, so the low values draw thin
        // vein lines.
        const float vein = std::clamp(std::abs(n - 0.5f) * 14.f, 0.f, 1.f);
        return Vec4(0.78f + 0.2f * vein, 0.86f + 0.14f * vein, 0.95f + 0.05f * vein, 1.f);
      };
    case Surface::Lava:  // dark crust with glowing cracks
      return [](float u, float v) {
        const float n = tileableNoise(u, v, 6, 4, 51);
        // The reverse of the ice veins: 1 at n = 0.5, 0.5 at n = 0.55, and 0 from 0.1 away.
        const float crack = 1.f - std::clamp(std::abs(n - 0.5f) * 10.f, 0.f, 1.f);
        const float crust = 0.35f + 0.25f * tileableNoise(u, v, 24, 2, 52);
        // Red gains most and blue least, which makes the cracks orange. Sums above 1 are clamped
        // by setPixel.
        return Vec4(crust + crack * 1.2f, crust + crack * 0.45f, crust + crack * 0.1f, 1.f);
      };
    case Surface::Moss:  // rock with patches of green
      return [](float u, float v) {
        const float rock = 0.7f + 0.3f * tileableNoise(u, v, 8, 4, 61);
        // No moss up to noise 0.45, full moss from 0.7. Green then loses only 5% while red and
        // blue lose about half, which gives the tint.
        const float patch = std::clamp((tileableNoise(u, v, 5, 3, 62) - 0.45f) * 4.f, 0.f, 1.f);
        return Vec4(rock * (1.f - 0.45f * patch), rock * (1.f - 0.05f * patch), rock * (1.f - 0.5f * patch), 1.f);
      };
    case Surface::Stone:  // cut blocks: mortar lines on a grid, each block its own shade
      return [](float u, float v) {
        const int row = int(v * 8.f);
        // Odd rows move by half a block. The row count is even, so the alternation also holds
        // across the top and bottom edge.
        const float shifted = u * 4.f + (row % 2 ? 0.5f : 0.f);
        const float fu = shifted - std::floor(shifted), fv = v * 8.f - float(row);
        // Both limits come to 0.01 of the image, 0.04 / 4 across and 0.08 / 8 down, so the mortar
        // is equally thick both ways.
        const bool mortar = fu < 0.04f || fv < 0.08f;
        // The % 4 joins the block cut by the right edge to its other half: in row 1, u = 0.9 gives
        // 4.1, hence block 0, the same as u = 0.05.
        const float block = 0.75f + 0.2f * hash(int(std::floor(shifted)) % 4, row, 71);
        return grey(mortar ? 0.55f : block + 0.05f * tileableNoise(u, v, 32, 2, 72));
      };
    case Surface::Clouds:  // soft billows; the sky reads the red channel as density
      return [](float u, float v) { return grey(tileableNoise(u, v, 4, 5, 81)); };
    case Surface::Water:  // long swells across v broken up by noise, with small bright crests
      return [](float u, float v) {
        const float w = tileableNoise(u, v, 4, 3, 101);
        const float swell = band(v * 5.f + w * 1.2f);
        const float crest = std::clamp((tileableNoise(u, v, 16, 2, 102) - 0.62f) * 5.f, 0.f, 1.f);
        const float g = 0.72f + 0.16f * swell + 0.25f * crest * swell;
        return Vec4(g * 0.95f, g, g, 1.f);
      };
    case Surface::Energy:  // upright bands that waver with height, crossed by fainter rungs
      return [](float u, float v) {
        const float w = tileableNoise(u, v, 4, 2, 91);
        float b = band(u * 6.f + w * 1.6f);
        b = b * b * b;
        const float rung = 0.75f + 0.25f * band(v * 8.f);
        const float g = std::min(1.f, (0.45f + 0.55f * b) * rung + 0.1f * tileableNoise(u, v, 16, 2, 92));
        return Vec4(g, g, g, 0.08f + 0.92f * b);
      };
  }
  return [](float, float) { return grey(1.f); };
}

}  // namespace

// Each octave doubles the cells and halves the weight; dividing by the summed weights (0.875 for
// three octaves) keeps the result in 0..1. Doubling keeps the cell count whole, so each octave
// tiles, and the changed seed gives each its own lattice. Zero octaves return 0.
float tileableNoise(float u, float v, int cells, int octaves, uint32_t seed) {
  float sum = 0.f, amplitude = 0.5f, total = 0.f;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * valueNoise(u, v, cells << o, seed + uint32_t(o) * 101u);
    total += amplitude;
    amplitude *= 0.5f;
  }
  return total > 0.f ? sum / total : 0.f;
}

std::shared_ptr<const Texture> surfaceTexture(Surface kind) {
  static std::array<std::shared_ptr<const Texture>, 10> made;
  static std::mutex mutex;
  // Held while painting too, so two threads asking for the same kind get one image; requests for
  // other kinds wait meanwhile.
  std::lock_guard lock(mutex);
  auto& slot = made[size_t(kind)];
  if (!slot) slot = paint(shadeFor(kind));
  return slot;
}

}  // namespace ew
