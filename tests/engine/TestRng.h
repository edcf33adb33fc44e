#pragma once
// A small linear congruential generator: the same numbers on every machine and library, for the
// tests that check a structure against a plain scan over many random cases.
#include <cstdint>

namespace ew::test {

struct Rng {
  explicit Rng(std::uint32_t seed) : s(seed) {}
  // A float in [a, b).
  float next(float a, float b) {
    s = s * 1664525u + 1013904223u;
    return a + (b - a) * float(s >> 8) / float(1u << 24);
  }
  std::uint32_t s;
};

}  // namespace ew::test
