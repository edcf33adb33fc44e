#pragma once
// Boxes that never move (static colliders' bounds), found by the boxes that overlap a query box.
//
// A hierarchy of uniform hash grids: cell sizes grow fourfold per level, and a box is filed in the
// finest level whose cell is at least as large as its largest side, in every cell it touches (at most
// two per axis). A query looks only at the cells its box touches in the levels that hold something, so
// its cost depends on how crowded the neighbourhood is, not on how many boxes there are in all. A level
// with few boxes for the cells a query touches is scanned box by box instead.
//
// A grid first asked after its boxes came in (a course loaded at once) files them straight into one
// directly indexed grid when that is small enough, and into the levels' cells only when it is not,
// or when the boxes change afterwards; from then on the levels are kept up to date box by box.
//
// Cells hold copies of their boxes, so a query reads a few contiguous lists. A box found in several
// cells is reported from one of them only: the cell holding the low corner of its overlap with the query.
// Results come in a fixed order: the same inserts and queries always give the same answers in the
// same order. Each box carries a few bits of its owner's choosing, copied into
// the cells, so that a query can judge a box without leaving the cell's list.
#include <LinearMath/btVector3.h>

#include "engine/physics/internal/DenseCells.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace ew::physics {

class StaticGrid {
 public:
  using Box = GridBox;

  // Files a box and returns its handle; `item` and `bits` are handed back by queries.
  uint32_t insert(const btVector3& mn, const btVector3& mx, void* item, uint32_t bits = 0);
  void remove(uint32_t handle);
  size_t size() const { return live_; }
  const Box& bounds(uint32_t handle) const { return entries_[handle].box; }
  void* item(uint32_t handle) const { return entries_[handle].item; }
  void prefetchItem(uint32_t handle) const { __builtin_prefetch(&entries_[handle].item); }

  // Calls f(handle, bits, box) once for each filed box that overlaps [mn, mx] (touching counts).
  template <class F>
  void visit(const btVector3& mn, const btVector3& mx, F&& f) const;
  // The same for many queries at once, calling f(query index, handle, bits, box): for many small
  // queries, much faster than one by one. Each query's boxes come in a fixed order.
  struct Query {
    btVector3 mn, mx;
  };
  template <class F>
  void visitMany(const Query* queries, size_t count, F&& f) const;
  // The same as visitMany, with each query's boxes in an order of the grid's own. A grid whose
  // boxes stay put (a course once built) is then also filed in one directly indexed grid, when it
  // is small enough: no hashing, one level to look at, and the queries' cells requested from
  // memory a batch at a time. Asked of a grid that keeps changing, it answers as visitMany does
  // and builds nothing.
  template <class F>
  void visitEach(const Query* queries, size_t count, F&& f) const;
  bool filedDensely() const { return !dense_.empty(); }  // whether visitEach now reads the dense grid
  // The same, calling f(item).
  template <class F>
  void query(const btVector3& mn, const btVector3& mx, F&& f) const {
    visit(mn, mx, [&](uint32_t id, uint32_t, const Box&) { f(entries_[id].item); });
  }

 private:
  static constexpr int kLevels = 12;
  static constexpr int kFinestShift = 4;  // finest cell: 16 units, then 64, 256, ...
  static constexpr int kLevelShift = 2;
  static constexpr int kCoordBits = 19;  // cell coordinates per axis, clamped
  static constexpr uint64_t kCellCost = 4;  // looking up a cell costs about as much as testing this many boxes
  struct Filed {
    Box box;
    uint32_t id;
    uint32_t bits;
  };
  struct Entry {
    Box box;
    void* item = nullptr;
    uint32_t bits = 0;
    int level = -1;          // -1: free
    bool wide = false;       // too wide for cells: listed in wide_
    uint32_t levelSlot = 0;  // place in its level's list
  };
  struct Cell {
    uint64_t key = 0;  // 0: empty slot
    std::vector<Filed> boxes;
  };
  struct Range {
    std::array<int32_t, 3> lo, hi;
    uint64_t count() const {
      return uint64_t(int64_t(hi[0]) - lo[0] + 1) * uint64_t(int64_t(hi[1]) - lo[1] + 1) * uint64_t(int64_t(hi[2]) - lo[2] + 1);
    }
  };

  static constexpr int32_t kCoordMin = -(1 << (kCoordBits - 1));
  static constexpr int32_t kCoordMax = (1 << (kCoordBits - 1)) - 1;

  static int levelFor(const Box& b);
  static int32_t coord(int level, btScalar v, int32_t ifNaN);
  static Range rangeOf(int level, const btScalar* mn, const btScalar* mx);
  static Range coarser(const Range& fine, int steps, int level, const btScalar* mn, const btScalar* mx);
  static uint64_t keyOf(int level, int32_t x, int32_t y, int32_t z);
  static uint64_t mix(uint64_t k);
  // Whether cell (x, y, z) of `level` holds the low corner of the box's overlap with the query.
  static bool ownsOverlap(int level, const Box& b, const btVector3& qmn, int32_t x, int32_t y, int32_t z);
  const Cell* find(uint64_t key) const;
  const Cell* probe(uint64_t key, uint64_t hash) const;  // the table holds at least one cell
  Cell* find(uint64_t key) { return const_cast<Cell*>(std::as_const(*this).find(key)); }
  Cell& findOrAdd(uint64_t key) const;
  bool maybeFiled(uint64_t hash) const;
  void markFiled(uint64_t hash) const;
  void grow() const;
  void clear();

  static constexpr uint32_t kQuietVisits = 16;          // visits with no change before the dense grid is built
  // The most the dense grid may take: a few MiB, or for a large course about what its boxes take
  // in the levels' cells (which it spares).
  static constexpr size_t kDenseBytes = size_t(4) << 20;
  static constexpr size_t kDenseBytesPerBox = 128;
  // Builds the dense grid when the boxes have stayed put long enough, or at once when the levels'
  // cells were never filed; true when it is there. Files the cells when it cannot be built.
  bool denseReady() const;
  bool buildDense() const;
  void fileCells() const;  // every entry into the levels' cells
  void fileInCells(uint32_t id) const;
  void changed();

  mutable DenseCells dense_;
  mutable bool denseTried_ = false;  // built, or found too large, since the last change
  mutable uint32_t quietVisits_ = 0;

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  std::array<std::vector<uint32_t>, kLevels> levels_;  // entries of each level (in its cells once filed)
  uint32_t usedLevels_ = 0;                            // bit per level holding entries
  std::vector<uint32_t> wide_;                         // entries every query looks at
  // The levels' cells, filed when first needed (see above): the cells lie in a table with open
  // addressing and linear probing.
  mutable bool cellsFiled_ = false;
  mutable std::vector<Cell> table_;
  // One bit per hash of every cell ever filed: most empty cells are ruled out without a table probe,
  // from a bit array small enough to stay in cache.
  mutable std::vector<uint64_t> filedBits_;
  mutable size_t usedCells_ = 0;
  size_t live_ = 0;
};

inline uint64_t StaticGrid::mix(uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdull;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ull;
  return k ^ (k >> 33);
}

// The cell coordinate of v, clamped: far-away boxes share the edge cells, which keeps answers right.
inline int32_t StaticGrid::coord(int level, btScalar v, int32_t ifNaN) {
  // Powers of two: the product below is exact in single precision.
  static constexpr auto kInverse = [] {
    std::array<float, kLevels> inv{};
    for (int l = 0; l < kLevels; ++l) inv[size_t(l)] = float(1.0 / double(1ll << (kLevelShift * l + kFinestShift)));
    return inv;
  }();
  const float c = float(v) * kInverse[size_t(level)];
  if (std::isnan(c)) return ifNaN;
  // Clamped first, then rounded down by truncation (std::floor is a slow call on plain x86-64).
  const float clamped = std::clamp(c, float(kCoordMin), float(kCoordMax));
  const auto t = int32_t(clamped);
  return t - int32_t(float(t) > clamped);
}

inline StaticGrid::Range StaticGrid::rangeOf(int level, const btScalar* mn, const btScalar* mx) {
  Range r;
  for (size_t a = 0; a < 3; ++a) {
    r.lo[a] = coord(level, mn[a], kCoordMin);
    r.hi[a] = std::max(r.lo[a], coord(level, mx[a], kCoordMax));
  }
  return r;
}

// The range `steps` levels up from one already found: each level's cells are four times as wide,
// so a coordinate is the finer one divided by 4 rounded down, unless the finer one was clamped.
inline StaticGrid::Range StaticGrid::coarser(const Range& fine, int steps, int level, const btScalar* mn, const btScalar* mx) {
  for (size_t a = 0; a < 3; ++a)
    if (fine.lo[a] <= kCoordMin || fine.hi[a] >= kCoordMax) return rangeOf(level, mn, mx);
  Range r;
  const int shift = kLevelShift * steps;
  for (size_t a = 0; a < 3; ++a) {
    r.lo[a] = fine.lo[a] >> shift;  // arithmetic: rounds down for negative coordinates too
    r.hi[a] = fine.hi[a] >> shift;
  }
  return r;
}

inline uint64_t StaticGrid::keyOf(int level, int32_t x, int32_t y, int32_t z) {
  const auto field = [](int32_t c) { return uint64_t(int64_t(c) - kCoordMin); };
  return (uint64_t(level + 1) << (3 * kCoordBits)) | (field(x) << (2 * kCoordBits)) | (field(y) << kCoordBits) | field(z);
}

inline bool StaticGrid::ownsOverlap(int level, const Box& b, const btVector3& qmn, int32_t x, int32_t y, int32_t z) {
  const int32_t cell[3] = {x, y, z};
  for (int a = 0; a < 3; ++a)
    if (coord(level, std::max(b.mn[a], qmn[a]), kCoordMin) != cell[a]) return false;
  return true;
}

inline bool StaticGrid::maybeFiled(uint64_t hash) const {
  const uint64_t bit = (hash >> 32) & (uint64_t(filedBits_.size()) * 64 - 1);
  return (filedBits_[bit >> 6] >> (bit & 63)) & 1;
}

inline const StaticGrid::Cell* StaticGrid::find(uint64_t key) const {
  if (table_.empty()) return nullptr;
  const uint64_t hash = mix(key);
  return maybeFiled(hash) ? probe(key, hash) : nullptr;
}

inline const StaticGrid::Cell* StaticGrid::probe(uint64_t key, uint64_t hash) const {
  const size_t mask = table_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Cell& c = table_[i];
    if (c.key == key) return &c;
    if (c.key == 0) return nullptr;
  }
}

template <class F>
void StaticGrid::visit(const btVector3& mn, const btVector3& mx, F&& f) const {
  const Query q{mn, mx};
  visitMany(&q, 1, [&](size_t, uint32_t id, uint32_t bits, const Box& box) { f(id, bits, box); });
}

template <class F>
void StaticGrid::visitMany(const Query* queries, size_t count, F&& f) const {
  if (live_ == 0) return;
  if (!cellsFiled_ && denseReady()) {
    // Only the dense grid holds the boxes: its answers, in its fixed order.
    for (size_t qi = 0; qi < count; ++qi) {
      for (uint32_t id : wide_)
        if (entries_[id].box.overlaps(queries[qi].mn, queries[qi].mx)) f(qi, id, entries_[id].bits, entries_[id].box);
      dense_.visit(queries[qi].mn.m_floats, queries[qi].mx.m_floats, [&](uint32_t id, uint32_t bits, const Box& box) { f(qi, id, bits, box); });
    }
    return;
  }
  // Cells are looked up in batches that run across queries: every table slot of a batch is requested
  // before any is read, and every found cell's boxes before any is scanned, so the memory waits of
  // many small queries overlap.
  struct Probe {
    uint64_t key, hash;
    const Cell* cell;
    uint32_t query;
    int level;
    int32_t x, y, z;
  };
  constexpr int kBatch = 128;
  Probe batch[kBatch];
  int queued = 0;
  const size_t mask = table_.size() - 1;
  const auto flush = [&] {
    for (int i = 0; i < queued; ++i) {
      Probe& p = batch[i];
      p.cell = probe(p.key, p.hash);
      if (!p.cell) continue;
      // The whole list, not just its first line: a cell's copies span several lines.
      const char* data = reinterpret_cast<const char*>(p.cell->boxes.data());
      const size_t bytes = std::min<size_t>(p.cell->boxes.size() * sizeof(Filed), 8 * 64);
      for (size_t off = 0; off < bytes; off += 64) __builtin_prefetch(data + off);
    }
    for (int i = 0; i < queued; ++i) {
      const Probe& p = batch[i];
      if (!p.cell) continue;
      const Query& q = queries[p.query];
      for (const Filed& b : p.cell->boxes)
        if (b.box.overlaps(q.mn, q.mx) && ownsOverlap(p.level, b.box, q.mn, p.x, p.y, p.z)) f(size_t(p.query), b.id, b.bits, b.box);
    }
    queued = 0;
  };
  for (size_t qi = 0; qi < count; ++qi) {
    const btVector3& mn = queries[qi].mn;
    const btVector3& mx = queries[qi].mx;
    for (uint32_t id : wide_)
      if (entries_[id].box.overlaps(mn, mx)) f(qi, id, entries_[id].bits, entries_[id].box);
    const btScalar qmn[3] = {mn.x(), mn.y(), mn.z()}, qmx[3] = {mx.x(), mx.y(), mx.z()};
    Range r{};
    int rangeLevel = -1;
    for (uint32_t levels = usedLevels_; levels != 0; levels &= levels - 1) {
      const int level = __builtin_ctz(levels);
      const std::vector<uint32_t>& filed = levels_[size_t(level)];
      r = rangeLevel < 0 ? rangeOf(level, qmn, qmx) : coarser(r, level - rangeLevel, level, qmn, qmx);
      rangeLevel = level;
      if (r.count() * kCellCost > filed.size()) {
        for (uint32_t id : filed)
          if (entries_[id].box.overlaps(mn, mx)) f(qi, id, entries_[id].bits, entries_[id].box);
        continue;
      }
      for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
        for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
          for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
            const uint64_t key = keyOf(level, x, y, z), hash = mix(key);
            if (!maybeFiled(hash)) continue;
            __builtin_prefetch(&table_[hash & mask]);
            batch[queued++] = {key, hash, nullptr, uint32_t(qi), level, x, y, z};
            if (queued == kBatch) flush();
          }
    }
  }
  flush();
}

template <class F>
void StaticGrid::visitEach(const Query* queries, size_t count, F&& f) const {
  if (live_ == 0) return;
  if (!denseReady()) return visitMany(queries, count, std::forward<F>(f));
  if (!wide_.empty())
    for (size_t qi = 0; qi < count; ++qi)
      for (uint32_t id : wide_)
        if (entries_[id].box.overlaps(queries[qi].mn, queries[qi].mx)) f(qi, id, entries_[id].bits, entries_[id].box);
  dense_.visitMany(queries, count, std::forward<F>(f));
}

}  // namespace ew::physics
