/*
 * Makes RGBA8 images, either computed pixel by pixel or decoded from a file by stb_image. Both
 * ways start from blank, which sizes the buffer so that valid() holds; setPixel silently does
 * nothing without that. The generators also set the filtering and wrapping flags their pattern
 * needs. setPixel leaves `revision` alone, so code that edits a texture already uploaded must bump
 * it itself.
 */
#include "engine/render/Texture.h"

#include "engine/io/RegularFile.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#pragma GCC diagnostic ignored "-Wunused-function"  // the static copy keeps only what this file uses
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace ew {
namespace {

// Clamping comes first because a value outside 0..255 would wrap in the cast. 0.5 rounds to 128.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Transparent black. Sizes must not be negative; widening before the multiplication keeps large
// ones from overflowing int.
std::shared_ptr<Texture> blank(int w, int h) {
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  t->rgba.assign(size_t(w) * size_t(h) * 4, 0);
  return t;
}

float hashCell(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

}  // namespace

Vec4 Texture::pixel(int x, int y) const {
  if (!valid() || x < 0 || y < 0 || x >= width || y >= height) return Vec4(0.f);
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return Vec4(p[0], p[1], p[2], p[3]) / 255.f;
}

void Texture::setPixel(int x, int y, const Vec4& c) {
  if (!valid() || x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  p[0] = toByte(c.x), p[1] = toByte(c.y), p[2] = toByte(c.z), p[3] = toByte(c.w);
}

std::shared_ptr<Texture> makeSolidTexture(Vec4 color) {
  auto t = blank(1, 1);
  t->setPixel(0, 0, color);
  return t;
}

std::shared_ptr<const Texture> discTexture() {
  // Built on the first call and shared afterwards; C++ makes this initialisation safe across
  // threads.
  static const std::shared_ptr<const Texture> disc = [] {
    constexpr int kSize = 128;
    auto t = blank(kSize, kSize);
    t->repeat = false;
    const float r = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r);
        // Alpha is the distance left to the rim: with radius 64, d = 63.25 gives 0.75. Pixels
        // outside stay white with zero alpha, so filtering does not darken the edge.
        t->setPixel(x, y, Vec4(1.f, 1.f, 1.f, std::clamp(r - d, 0.f, 1.f)));  // one pixel of edge
      }
    return t;
  }();
  return disc;
}

std::shared_ptr<Texture> makeCheckerTexture(int size, int cells, Vec4 a, Vec4 b) {
  size = std::max(size, 1);
  // Needs size already raised to at least 1, since std::clamp requires its low bound not to exceed
  // the high one.
  cells = std::clamp(cells, 1, size);
  auto t = blank(size, size);
  t->smooth = false;
  // Multiplying before dividing spreads the remainder: size 10 with 3 cells gives widths 4, 3 and
  // 3.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) t->setPixel(x, y, ((x * cells / size) + (y * cells / size)) % 2 ? b : a);
  return t;
}

std::shared_ptr<Texture> makeGradientTexture(int height, Vec4 top, Vec4 bottom) {
  // Two rows at least, or the division by height - 1 below would be by zero. The first and last
  // rows get the exact end colours.
  height = std::max(height, 2);
  auto t = blank(1, height);
  // With wrapping on, linear filtering would mix the bottom colour into the top edge.
  t->repeat = false;
  for (int y = 0; y < height; ++y) t->setPixel(0, y, glm::mix(top, bottom, float(y) / float(height - 1)));
  return t;
}

std::shared_ptr<Texture> makeNoiseTexture(int size, Vec4 a, Vec4 b, uint32_t seed, int cells) {
  size = std::max(size, 1);
  cells = std::clamp(cells, 1, size);
  auto t = blank(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Position in cells: with size 256 and 8 cells, x = 100 gives 3.125, so cell 3 and a
      // smoothed weight of about 0.043.
      const float fx = float(x) * float(cells) / float(size), fy = float(y) * float(cells) / float(size);
      const int ix = int(fx), iy = int(fy);
      const float tx = glm::smoothstep(0.f, 1.f, fx - float(ix)), ty = glm::smoothstep(0.f, 1.f, fy - float(iy));
      auto at = [&](int cx, int cy) { return hashCell(cx % cells, cy % cells, seed); };  // tiles seamlessly
      const float v = glm::mix(glm::mix(at(ix, iy), at(ix + 1, iy), tx), glm::mix(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
      t->setPixel(x, y, glm::mix(a, b, v));
    }
  return t;
}

std::shared_ptr<Texture> loadTexture(const std::string& path, std::string* error) {
  // This cap also keeps the byte count within the int that the stb_image calls take. The pixel
  // limit is on the product, so 16384 x 4096 still passes.
  constexpr std::size_t kMaxImageBytes = std::size_t(64) << 20;
  constexpr long long kMaxPixels = 8192LL * 8192LL;
  std::string bytes;
  if (const FileRead r = readRegularFile(path, kMaxImageBytes, bytes); r != FileRead::Ok) {
    if (error) *error = "could not read image " + path + ": it " + describeFileRead(r, kMaxImageBytes);
    return nullptr;
  }
  const auto* encoded = reinterpret_cast<const stbi_uc*>(bytes.data());
  int w = 0, h = 0, channels = 0;
  // A small file may claim a vast image: look at its size before decoding it.
  if (stbi_info_from_memory(encoded, int(bytes.size()), &w, &h, &channels) && (long long)w * h > kMaxPixels) {
    if (error) *error = "could not read image " + path + ": it is larger than 8192 x 8192 pixels";
    return nullptr;
  }
  // The final 4 forces RGBA output, matching `rgba`; `channels` reports what the file held. A file
  // whose header could not be read also arrives here and fails with a reason.
  stbi_uc* data = stbi_load_from_memory(encoded, int(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = "could not read image " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown format");
    return nullptr;
  }
  auto t = blank(w, h);
  std::copy(data, data + size_t(w) * size_t(h) * 4, t->rgba.begin());
  // stb_image allocated the pixels, so they are released through it once copied.
  stbi_image_free(data);
  return t;
}

}  // namespace ew
