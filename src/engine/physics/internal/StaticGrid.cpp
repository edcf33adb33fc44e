#include "engine/physics/internal/StaticGrid.h"

#include <algorithm>
#include <cmath>

namespace ew::physics {

namespace {

constexpr int32_t kCoordMin = -(1 << 18);
constexpr int32_t kCoordMax = (1 << 18) - 1;
constexpr size_t kMinTable = 1024;

// The cell coordinate of v, clamped: far-away boxes share the edge cells, which keeps answers right.
int32_t cellCoord(btScalar v, double inverseSize, int32_t ifNaN) {
  const double c = std::floor(double(v) * inverseSize);
  if (std::isnan(c)) return ifNaN;
  return int32_t(std::clamp(c, double(kCoordMin), double(kCoordMax)));
}

uint64_t mix(uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdull;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ull;
  return k ^ (k >> 33);
}

}  // namespace

uint64_t StaticGrid::Range::count() const {
  uint64_t n = 1;
  for (int a = 0; a < 3; ++a) n *= uint64_t(int64_t(hi[size_t(a)]) - lo[size_t(a)] + 1);
  return n;
}

int StaticGrid::levelFor(const Box& b) {
  const double extent = std::max({double(b.mx[0]) - b.mn[0], double(b.mx[1]) - b.mn[1], double(b.mx[2]) - b.mn[2]});
  if (!std::isfinite(extent)) return kLevels - 1;
  int level = 0;
  while (level < kLevels - 1 && std::ldexp(1.0, kLevelShift * level + kFinestShift) < extent) ++level;
  return level;
}

int32_t StaticGrid::coord(int level, btScalar v, int32_t ifNaN) {
  return cellCoord(v, std::ldexp(1.0, -(kLevelShift * level + kFinestShift)), ifNaN);
}

StaticGrid::Range StaticGrid::rangeOf(int level, const btScalar* mn, const btScalar* mx) {
  Range r;
  for (size_t a = 0; a < 3; ++a) {
    r.lo[a] = coord(level, mn[a], kCoordMin);
    r.hi[a] = std::max(r.lo[a], coord(level, mx[a], kCoordMax));
  }
  return r;
}

uint64_t StaticGrid::keyOf(int level, int32_t x, int32_t y, int32_t z) {
  const auto field = [](int32_t c) { return uint64_t(int64_t(c) - kCoordMin); };
  return (uint64_t(level + 1) << (3 * kCoordBits)) | (field(x) << (2 * kCoordBits)) | (field(y) << kCoordBits) | field(z);
}

bool StaticGrid::ownsOverlap(int level, const Box& b, const btVector3& qmn, int32_t x, int32_t y, int32_t z) {
  const int32_t cell[3] = {x, y, z};
  for (int a = 0; a < 3; ++a)
    if (coord(level, std::max(b.mn[a], qmn[a]), kCoordMin) != cell[a]) return false;
  return true;
}

const StaticGrid::Cell* StaticGrid::find(uint64_t key) const {
  if (table_.empty()) return nullptr;
  const size_t mask = table_.size() - 1;
  for (size_t i = mix(key) & mask;; i = (i + 1) & mask) {
    const Cell& c = table_[i];
    if (c.key == key) return &c;
    if (c.key == 0) return nullptr;
  }
}

StaticGrid::Cell& StaticGrid::findOrAdd(uint64_t key) {
  if ((usedCells_ + 1) * 2 > table_.size()) grow();
  const size_t mask = table_.size() - 1;
  for (size_t i = mix(key) & mask;; i = (i + 1) & mask) {
    Cell& c = table_[i];
    if (c.key == key) return c;
    if (c.key == 0) {
      c.key = key;
      ++usedCells_;
      return c;
    }
  }
}

void StaticGrid::grow() {
  std::vector<Cell> old = std::move(table_);
  table_.assign(std::max(kMinTable, old.size() * 2), Cell{});
  const size_t mask = table_.size() - 1;
  for (Cell& c : old) {
    if (c.key == 0) continue;
    size_t i = mix(c.key) & mask;
    while (table_[i].key != 0) i = (i + 1) & mask;
    table_[i] = std::move(c);
  }
}

uint32_t StaticGrid::insert(const btVector3& mn, const btVector3& mx, void* item) {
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
  e.level = levelFor(e.box);
  ++live_;
  // A box beyond the largest level (or not finite) would touch too many cells.
  const Range r = rangeOf(e.level, e.box.mn, e.box.mx);
  e.wide = r.count() > 8;
  if (e.wide) {
    wide_.push_back(id);
    return id;
  }
  std::vector<uint32_t>& filed = levels_[size_t(e.level)];
  e.levelSlot = uint32_t(filed.size());
  filed.push_back(id);
  const Filed copy{e.box, id};
  for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) findOrAdd(keyOf(e.level, x, y, z)).boxes.push_back(copy);
  return id;
}

void StaticGrid::remove(uint32_t id) {
  if (id >= entries_.size() || entries_[id].level < 0) return;
  Entry& e = entries_[id];
  if (e.wide) {
    wide_.erase(std::find(wide_.begin(), wide_.end(), id));
  } else {
    const Range r = rangeOf(e.level, e.box.mn, e.box.mx);
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
          if (Cell* c = find(keyOf(e.level, x, y, z))) std::erase_if(c->boxes, [&](const Filed& f) { return f.id == id; });
        }
    std::vector<uint32_t>& filed = levels_[size_t(e.level)];
    const uint32_t last = filed.back();
    filed[e.levelSlot] = last;
    entries_[last].levelSlot = e.levelSlot;
    filed.pop_back();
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
  wide_.clear();
  table_.clear();
  usedCells_ = 0;
}

}  // namespace ew::physics
