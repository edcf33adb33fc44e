#pragma once
// The smaller levels of a texture, made on the CPU. The software rasteriser generates mipmaps by
// drawing each level with a shader of its own, which it compiles the first time a kind of texture
// asks for one: tens of milliseconds inside whichever frame first shows a smooth texture. Halving
// the image here costs well under a millisecond for the game's textures.
#include <cstdint>
#include <vector>

namespace ew {

struct MipLevel {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// The next level of an RGBA8 image as GL sizes levels: each side halved, rounded down, at least 1.
// Each texel is the rounded mean of the 2 x 2 texels it covers (of the 2 or 1 along a side of 1).
MipLevel halveImage(const uint8_t* rgba, int width, int height);

// Every level below an image, down to 1 x 1 (none for a 1 x 1 image).
std::vector<MipLevel> mipChain(const uint8_t* rgba, int width, int height);

}  // namespace ew
