#pragma once
// A frame read back from the renderer (RGBA, rows from the top), for the tests that look at what
// was drawn.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace emberwing::test {

struct Shot {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ew::Vec3 at(int x, int y) const {
    const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
    return {rgba[i] / 255.f, rgba[i + 1] / 255.f, rgba[i + 2] / 255.f};
  }
};

}  // namespace emberwing::test
