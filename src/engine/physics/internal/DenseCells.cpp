/*
 * Releases the grid's storage and sizes its cells from the boxes' bounds, so build() can refuse an
 * oversized grid before allocating.
 */
#include "engine/physics/internal/DenseCells.h"

namespace ew::physics {

void DenseCells::clear() {
  start_.clear();
  start_.shrink_to_fit();
  entries_.clear();
  entries_.shrink_to_fit();
}

bool DenseCells::setBounds(btScalar cell, const btScalar* lo, const btScalar* hi, size_t maxBytes) {
  if (!(cell > 0)) return false;
  inv_ = btScalar(1) / cell;
  double cells = 1.0;
  for (int a = 0; a < 3; ++a) {
    lo_[a] = lo[a];
    hi_[a] = hi[a];
    // Bounds 0 to 10 with cell 4 give floor(2.5) + 1 = 3 cells, so the high edge has one too.
    const double d = std::floor((double(hi[a]) - double(lo[a])) / double(cell)) + 1.0;
    cells *= d;
    // Tested as doubles before the cast to int; the negated comparison also catches NaN.
    if (!(d >= 1.0) || cells * sizeof(uint32_t) > double(maxBytes)) return false;
    dim_[a] = int(d);
    lo4_[a] = float(lo[a]);
    hi4_[a] = float(hi[a]);
    inv4_[a] = float(inv_);
    top4_[a] = float(dim_[a] - 1);
  }
  return true;
}

}  // namespace ew::physics
