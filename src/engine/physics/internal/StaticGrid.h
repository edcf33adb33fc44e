#pragma once
// Boxes that never move (static colliders' bounds), found by the boxes that overlap a query box.
//
// A hierarchy of uniform hash grids: cell sizes grow fourfold per level, and a box is filed in the
// finest level whose cell is at least as large as its largest side, in every cell it touches (at most
// two per axis). A query looks only at the cells its box touches in the levels that hold something, so
// its cost depends on how crowded the neighbourhood is, not on how many boxes there are in all. A level
// whose touched cells would outnumber its boxes is scanned box by box instead.
//
// Cells hold copies of their boxes, so a query reads a few contiguous lists. A box found in several
// cells is reported from one of them only: the cell holding the low corner of its overlap with the query.
// Results come in a fixed order (level, cell, filing order): the same inserts and queries always give
// the same answers in the same order.
#include <LinearMath/btVector3.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace ew::physics {

class StaticGrid {
 public:
  // Files a box and returns its handle; `item` is handed back by queries.
  uint32_t insert(const btVector3& mn, const btVector3& mx, void* item);
  void remove(uint32_t handle);
  size_t size() const { return live_; }

  // Calls f(item) once for each filed box that overlaps [mn, mx] (touching counts).
  template <class F>
  void query(const btVector3& mn, const btVector3& mx, F&& f) const;

 private:
  static constexpr int kLevels = 12;
  static constexpr int kFinestShift = 4;  // finest cell: 16 units, then 64, 256, ...
  static constexpr int kLevelShift = 2;
  static constexpr int kCoordBits = 19;  // cell coordinates per axis, clamped
  struct Box {
    btScalar mn[3], mx[3];
    bool overlaps(const btVector3& qmn, const btVector3& qmx) const {
      return mn[0] <= qmx.x() && mx[0] >= qmn.x() && mn[1] <= qmx.y() && mx[1] >= qmn.y() && mn[2] <= qmx.z() && mx[2] >= qmn.z();
    }
  };
  struct Filed {
    Box box;
    uint32_t id;
  };
  struct Entry {
    Box box;
    void* item = nullptr;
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
    uint64_t count() const;
  };

  static int levelFor(const Box& b);
  static int32_t coord(int level, btScalar v, int32_t ifNaN);
  static Range rangeOf(int level, const btScalar* mn, const btScalar* mx);
  static uint64_t keyOf(int level, int32_t x, int32_t y, int32_t z);
  // Whether cell (x, y, z) of `level` holds the low corner of the box's overlap with the query.
  static bool ownsOverlap(int level, const Box& b, const btVector3& qmn, int32_t x, int32_t y, int32_t z);
  const Cell* find(uint64_t key) const;
  Cell* find(uint64_t key) { return const_cast<Cell*>(std::as_const(*this).find(key)); }
  Cell& findOrAdd(uint64_t key);
  void grow();
  void clear();

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  std::array<std::vector<uint32_t>, kLevels> levels_;  // entries filed in each level's cells
  std::vector<uint32_t> wide_;                         // entries every query looks at
  std::vector<Cell> table_;                            // open addressing, linear probing
  size_t usedCells_ = 0;
  size_t live_ = 0;
};

template <class F>
void StaticGrid::query(const btVector3& mn, const btVector3& mx, F&& f) const {
  if (live_ == 0) return;
  for (uint32_t id : wide_)
    if (entries_[id].box.overlaps(mn, mx)) f(entries_[id].item);
  const btScalar qmn[3] = {mn.x(), mn.y(), mn.z()}, qmx[3] = {mx.x(), mx.y(), mx.z()};
  for (int level = 0; level < kLevels; ++level) {
    const std::vector<uint32_t>& filed = levels_[size_t(level)];
    if (filed.empty()) continue;
    const Range r = rangeOf(level, qmn, qmx);
    if (r.count() > filed.size()) {
      for (uint32_t id : filed)
        if (entries_[id].box.overlaps(mn, mx)) f(entries_[id].item);
      continue;
    }
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
          const Cell* c = find(keyOf(level, x, y, z));
          if (!c) continue;
          for (const Filed& b : c->boxes)
            if (b.box.overlaps(mn, mx) && ownsOverlap(level, b.box, mn, x, y, z)) f(entries_[b.id].item);
        }
  }
}

}  // namespace ew::physics
