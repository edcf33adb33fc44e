#pragma once
// Arithmetic on stored counts (coins, points, boosts). The store keeps 32-bit values; a sum past
// the largest one stops there instead of wrapping round to a large debt.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace emberwing {

inline int saturatingAdd(int a, int b) {
  const std::int64_t sum = std::int64_t(a) + std::int64_t(b);
  return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

inline int saturatingMultiply(int a, int b) {
  const std::int64_t product = std::int64_t(a) * std::int64_t(b);
  return static_cast<int>(
      std::clamp<std::int64_t>(product, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace emberwing
