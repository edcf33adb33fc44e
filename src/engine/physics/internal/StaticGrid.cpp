/*
 * Keeps the boxes in an entry table, with each live handle listed either under its level or as
 * wide. Those lists are the source from which two lookup structures are built on demand: the
 * hashed cells and the dense grid. Inserting and removing first call changed(), which drops the
 * dense grid and files the cells if they were skipped, and only then edit the lists. Removing the
 * last box resets everything.
 */
#include "engine/physics/internal/StaticGrid.h"

#include <algorithm>
#include <cmath>

namespace ew::physics {

namespace {

// Must be a power of two, as must the filter's size in bits: slots and bits are picked by masking
// the hash.
constexpr size_t kMinTable = 1024;
constexpr size_t kBitsPerSlot = 4;

}  // namespace

// A side of exactly 16 stays in level 0, while 17 goes to level 1, whose cells are 64 wide. The
// sides are computed in double so that large float bounds do not overflow.
int StaticGrid::levelFor(const Box& b) {
  const double extent = std::max({double(b.mx[0]) - b.mn[0], double(b.mx[1]) - b.mn[1], double(b.mx[2]) - b.mn[2]});
  if (!std::isfinite(extent)) return kLevels - 1;
  int level = 0;
  while (level < kLevels - 1 && std::ldexp(1.0, kLevelShift * level + kFinestShift) < extent) ++level;
  return level;
}

// The returned reference lasts only until the next call, which may grow the table. Growing first
// keeps at least half the slots empty, so probing always ends: 1024 slots take 512 cells, and the
// next one doubles them. Key 0 can mean empty because keyOf stores level + 1.
StaticGrid::Cell& StaticGrid::findOrAdd(uint64_t key) const {
  if ((usedCells_ + 1) * 2 > table_.size()) grow();
  const uint64_t hash = mix(key);
  const size_t mask = table_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Cell& c = table_[i];
    if (c.key == key) return c;
    if (c.key == 0) {
      c.key = key;
      ++usedCells_;
      markFiled(hash);
      return c;
    }
  }
}

void StaticGrid::markFiled(uint64_t hash) const {
  // Must match maybeFiled. The upper hash half is used because the lower bits already pick the
  // slot.
  const uint64_t bit = (hash >> 32) & (uint64_t(filedBits_.size()) * 64 - 1);
  filedBits_[bit >> 6] |= uint64_t(1) << (bit & 63);
}

void StaticGrid::grow() const {
  std::vector<Cell> old = std::move(table_);
  table_.assign(std::max(kMinTable, old.size() * 2), Cell{});
  // The bit positions depend on the filter's size, so it is refilled from the old cells' keys.
  filedBits_.assign(table_.size() * kBitsPerSlot / 64, 0);
  const size_t mask = table_.size() - 1;
  for (Cell& c : old) {
    if (c.key == 0) continue;
    markFiled(mix(c.key));
    size_t i = mix(c.key) & mask;
    while (table_[i].key != 0) i = (i + 1) & mask;
    table_[i] = std::move(c);
  }
}

void StaticGrid::changed() {
  quietVisits_ = 0;
  if (!denseTried_) return;
  denseTried_ = false;
  dense_.clear();
  // From now on the boxes change one at a time: the levels' cells follow them.
  if (!cellsFiled_) fileCells();
}

bool StaticGrid::denseReady() const {
  // A failed build is remembered too, so it is not retried until the boxes change. With the cells
  // filed, the first 15 calls after a change return false and the 16th builds.
  if (denseTried_) return !dense_.empty();
  // Boxes never filed in the levels' cells came in at once: no need to wait for them to stay put.
  if (cellsFiled_ && ++quietVisits_ < kQuietVisits) return false;
  denseTried_ = true;
  if (buildDense()) return true;
  if (!cellsFiled_) fileCells();
  return false;
}

bool StaticGrid::buildDense() const {
  // One cell size for all: that of the level holding the most boxes, so that most boxes take one
  // or two cells a side and a small query a cell or two.
  int busiest = -1;
  for (int l = 0; l < kLevels; ++l)
    if (busiest < 0 || levels_[size_t(l)].size() > levels_[size_t(busiest)].size()) busiest = l;
  const auto cell = btScalar(std::ldexp(1.0, kLevelShift * busiest + kFinestShift));
  const auto everyBox = [&](auto&& fn) {
    for (const std::vector<uint32_t>& filed : levels_)
      for (uint32_t id : filed) fn(DenseCells::Filed{entries_[id].box, id, entries_[id].bits});
  };
  // The per-box allowance overtakes the fixed 4 MiB above 32768 boxes.
  return dense_.build(everyBox, cell, std::max(kDenseBytes, live_ * kDenseBytesPerBox));
}

void StaticGrid::fileCells() const {
  cellsFiled_ = true;
  for (const std::vector<uint32_t>& filed : levels_)
    for (uint32_t id : filed) fileInCells(id);
}

void StaticGrid::fileInCells(uint32_t id) const {
  const Entry& e = entries_[id];
  const Range r = rangeOf(e.level, e.box.mn, e.box.mx);
  const Filed copy{e.box, id, e.bits};
  for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) findOrAdd(keyOf(e.level, x, y, z)).boxes.push_back(copy);
}

uint32_t StaticGrid::insert(const btVector3& mn, const btVector3& mx, void* item, uint32_t bits) {
  // Has to precede the new entry: filing the skipped cells afterwards would file this box twice.
  changed();
  uint32_t id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = uint32_t(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[id];
  e.box = Box{{mn.x(), mn.y(), mn.z()}, {mx.x(), mx.y(), mx.z()}};
  e.item = item;
  e.bits = bits;
  e.level = levelFor(e.box);
  ++live_;
  // A box beyond the largest level (or not finite) would touch too many cells.
  const Range r = rangeOf(e.level, e.box.mn, e.box.mx);
  // A box no larger than its cell touches at most two cells per axis, so eight in all.
  e.wide = r.count() > 8;
  if (e.wide) {
    wide_.push_back(id);
    return id;
  }
  std::vector<uint32_t>& filed = levels_[size_t(e.level)];
  e.levelSlot = uint32_t(filed.size());
  filed.push_back(id);
  usedLevels_ |= 1u << e.level;
  if (cellsFiled_) fileInCells(id);
  return id;
}

void StaticGrid::remove(uint32_t id) {
  // Ignores a handle already freed, but one since reused names the new box.
  if (id >= entries_.size() || entries_[id].level < 0) return;
  changed();
  Entry& e = entries_[id];
  if (e.wide) {
    wide_.erase(std::find(wide_.begin(), wide_.end(), id));
  } else if (cellsFiled_) {
    const Range r = rangeOf(e.level, e.box.mn, e.box.mx);
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
          // An emptied cell keeps its key, since clearing the slot would cut the probe chains
          // running through it.
          if (Cell* c = find(keyOf(e.level, x, y, z))) std::erase_if(c->boxes, [&](const Filed& f) { return f.id == id; });
        }
  }
  if (!e.wide) {
    std::vector<uint32_t>& filed = levels_[size_t(e.level)];
    // The last handle fills the gap, so no search is needed: removing 4 from [4, 7, 9] leaves [9,
    // 7], with 9 now at slot 0.
    const uint32_t last = filed.back();
    filed[e.levelSlot] = last;
    entries_[last].levelSlot = e.levelSlot;
    filed.pop_back();
    if (filed.empty()) usedLevels_ &= ~(1u << e.level);
  }
  e.level = -1;
  e.wide = false;
  e.item = nullptr;
  free_.push_back(id);
  if (--live_ == 0) clear();
}

void StaticGrid::clear() {
  entries_.clear();
  free_.clear();
  for (auto& filed : levels_) filed.clear();
  usedLevels_ = 0;
  wide_.clear();
  table_.clear();
  filedBits_.clear();
  usedCells_ = 0;
  // Lets the next batch of boxes go straight to the dense grid again.
  cellsFiled_ = false;
}

}  // namespace ew::physics
