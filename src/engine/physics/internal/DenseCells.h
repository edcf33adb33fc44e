#pragma once
// Boxes filed in one uniform grid that covers their bounds, each cell found by its index: what a
// course of known size needs for many small queries, with no hashing and one level to look at.
// Cells hold copies of their boxes in one array (cell c: entries [start[c], start[c + 1])). A box
// found in several cells is reported from one of them only, the cell holding the low corner of its
// overlap with the query. Built once from a fixed set of boxes; not for boxes that keep changing.
#include <LinearMath/btVector3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ew::physics {

// An axis-aligned box as the grids file it.
struct GridBox {
  btScalar mn[3], mx[3];
  bool overlaps(const btVector3& qmn, const btVector3& qmx) const {
    return mn[0] <= qmx.x() && mx[0] >= qmn.x() && mn[1] <= qmx.y() && mx[1] >= qmn.y() && mn[2] <= qmx.z() && mx[2] >= qmn.z();
  }
};

class DenseCells {
 public:
  using Box = GridBox;
  struct Filed {
    Box box;
    uint32_t id;
    uint32_t bits;
  };

  // Files the boxes that `forEach(fn)` hands to fn (as Filed) in cells of side `cell` (a power of
  // two). False, leaving it empty, when they are not all finite or would take more than
  // `maxBytes`; that is found out before anything is allocated.
  template <class ForEach>
  bool build(ForEach&& forEach, btScalar cell, size_t maxBytes);
  bool empty() const { return start_.empty(); }
  void clear();
  size_t bytes() const { return start_.size() * sizeof(uint32_t) + entries_.size() * sizeof(Packed); }

  // Calls f(id, bits, box) once for each box that overlaps [qmn, qmx] (touching counts).
  template <class F>
  void visit(const btScalar* qmn, const btScalar* qmx, F&& f) const {
    Span s;
    if (spanOf(qmn, qmx, s)) scan(s, qmn, qmx, f);
  }
  // The same for many queries (each with mn and mx), calling f(query index, id, bits, box). Each
  // query goes through three stages a few queries apart: its cells are found and their bounds in
  // the index requested from memory, a few queries later its boxes are requested, and a few later
  // still they are scanned; so the memory waits of many small queries overlap.
  template <class Q, class F>
  void visitMany(const Q* queries, size_t count, F&& f) const {
    constexpr size_t kAhead = 8;  // queries between two stages
    constexpr size_t kRing = 32;  // at least 2 * kAhead + 1; a power of two
    Span spans[kRing];
    bool any[kRing];
    for (size_t i = 0; i < count + 2 * kAhead; ++i) {
      if (i < count) {
        const size_t r = i % kRing;
        any[r] = spanOf(queries[i].mn.m_floats, queries[i].mx.m_floats, spans[r]);
        if (any[r]) eachRow(spans[r], [&](size_t c0, size_t) { __builtin_prefetch(&start_[c0]); });
      }
      if (i >= kAhead && i - kAhead < count) {
        const size_t r = (i - kAhead) % kRing;
        if (any[r]) eachRow(spans[r], [&](size_t c0, size_t c1) { prefetchBoxes(start_[c0], start_[c1 + 1]); });
      }
      if (i >= 2 * kAhead) {
        const size_t qi = i - 2 * kAhead, r = qi % kRing;
        if (any[r])
          scan(spans[r], queries[qi].mn.m_floats, queries[qi].mx.m_floats, [&](uint32_t id, uint32_t bits, const Box& box) { f(qi, id, bits, box); });
      }
    }
  }

 private:
  // A box as the cells keep it: each corner followed by a word of its own, so that one box is
  // tested against a query with two four-wide comparisons.
  struct Packed {
    btScalar mn[3];
    uint32_t id;
    btScalar mx[3];
    uint32_t bits;
  };
  static_assert(sizeof(Packed) == 32);
  struct Bounds {  // a query's corners, four wide (the fourth lane is never looked at)
#if defined(__SSE2__)
    __m128 lo, hi;
#endif
    const btScalar *qmn, *qmx;
  };
  static Bounds boundsOf(const btScalar* qmn, const btScalar* qmx) {
#if defined(__SSE2__)
    return {_mm_setr_ps(qmn[0], qmn[1], qmn[2], 0.f), _mm_setr_ps(qmx[0], qmx[1], qmx[2], 0.f), qmn, qmx};
#else
    return {qmn, qmx};
#endif
  }
  // Touching counts; the same comparisons either way.
  static bool overlaps(const Packed& e, const Bounds& q) {
#if defined(__SSE2__)
    static_assert(sizeof(btScalar) == sizeof(float));
    const __m128 mn = _mm_loadu_ps(e.mn), mx = _mm_loadu_ps(e.mx);
    return (_mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(mn, q.hi), _mm_cmpge_ps(mx, q.lo))) & 7) == 7;
#else
    return (e.mn[0] <= q.qmx[0]) & (e.mx[0] >= q.qmn[0]) & (e.mn[1] <= q.qmx[1]) & (e.mx[1] >= q.qmn[1]) & (e.mn[2] <= q.qmx[2]) &
           (e.mx[2] >= q.qmn[2]);
#endif
  }
  struct Span {
    int lo[3], hi[3];
  };
  // The cells a query touches; false when it lies off the grid (or is not a number): nothing there.
  // Its corners are read four wide (the fourth lane is never looked at): the same arithmetic as
  // coord() for all three axes at once.
  bool spanOf(const btScalar* qmn, const btScalar* qmx, Span& s) const {
#if defined(__SSE2__)
    const __m128 mn = _mm_loadu_ps(qmn), mx = _mm_loadu_ps(qmx);
    const __m128 lo = _mm_load_ps(lo4_), hi = _mm_load_ps(hi4_), inv = _mm_load_ps(inv4_), top = _mm_load_ps(top4_);
    if ((_mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(mn, hi), _mm_cmpge_ps(mx, lo))) & 7) != 7) return false;
    const __m128 zero = _mm_setzero_ps();
    alignas(16) int32_t l[4], h[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(l), _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_sub_ps(mn, lo), inv), zero), top)));
    _mm_store_si128(reinterpret_cast<__m128i*>(h), _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_sub_ps(mx, lo), inv), zero), top)));
    for (int a = 0; a < 3; ++a) s.lo[a] = l[a], s.hi[a] = h[a];
#else
    for (int a = 0; a < 3; ++a) {
      if (!(qmn[a] <= hi_[a] && qmx[a] >= lo_[a])) return false;
      s.lo[a] = coord(qmn[a], a);
      s.hi[a] = coord(qmx[a], a);
    }
#endif
    return true;
  }
  // fn(first cell, last cell) for each run of cells along z: neighbours in memory.
  template <class Fn>
  void eachRow(const Span& s, Fn&& fn) const {
    for (int x = s.lo[0]; x <= s.hi[0]; ++x)
      for (int y = s.lo[1]; y <= s.hi[1]; ++y) fn(cellOf(x, y, s.lo[2]), cellOf(x, y, s.hi[2]));
  }
  void prefetchBoxes(uint32_t begin, uint32_t end) const {
    const char* data = reinterpret_cast<const char*>(entries_.data() + begin);
    const size_t bytes = std::min<size_t>(size_t(end - begin) * sizeof(Packed), 8 * 64);
    for (size_t off = 0; off < bytes; off += 64) __builtin_prefetch(data + off);
  }
  // A box overlapping a query lies in one of its cells along every axis the query spans only one
  // cell of: only along the others does the cell holding the overlap's low corner need finding.
  template <class F>
  void scan(const Span& s, const btScalar* qmn, const btScalar* qmx, F&& f) const {
    const bool spread = s.lo[0] != s.hi[0] || s.lo[1] != s.hi[1] || s.lo[2] != s.hi[2];
    const Bounds q = boundsOf(qmn, qmx);
    const Packed* entries = entries_.data();
    if (!spread) {  // most small queries: one cell
      const size_t c = cellOf(s.lo[0], s.lo[1], s.lo[2]);
      for (uint32_t k = start_[c], end = start_[c + 1]; k < end; ++k) {
        const Packed& e = entries[k];
        if (!overlaps(e, q)) continue;
        const Box box{{e.mn[0], e.mn[1], e.mn[2]}, {e.mx[0], e.mx[1], e.mx[2]}};
        f(e.id, e.bits, box);
      }
      return;
    }
    for (int x = s.lo[0]; x <= s.hi[0]; ++x)
      for (int y = s.lo[1]; y <= s.hi[1]; ++y) {
        for (int z = s.lo[2]; z <= s.hi[2]; ++z) {
          const size_t c = cellOf(x, y, z);
          const int cell[3] = {x, y, z};
          for (uint32_t k = start_[c], end = start_[c + 1]; k < end; ++k) {
            const Packed& e = entries[k];
            if (!overlaps(e, q) || !ownsOverlap(e, qmn, cell)) continue;
            const Box box{{e.mn[0], e.mn[1], e.mn[2]}, {e.mx[0], e.mx[1], e.mx[2]}};
            f(e.id, e.bits, box);
          }
        }
      }
  }
  bool ownsOverlap(const Packed& b, const btScalar* qmn, const int* cell) const {
    for (int a = 0; a < 3; ++a)
      if (coord(std::max(b.mn[a], qmn[a]), a) != cell[a]) return false;
    return true;
  }

  // The cell along axis a holding v, clamped to the grid (z varies fastest: a query's neighbours
  // along the course are neighbours in memory).
  int coord(btScalar v, int a) const {
    const btScalar c = std::clamp((v - lo_[a]) * inv_, btScalar(0), btScalar(dim_[a] - 1));
    return int(c);
  }

  bool setBounds(btScalar cell, const btScalar* lo, const btScalar* hi, size_t maxBytes);
  size_t cellOf(int x, int y, int z) const { return (size_t(x) * size_t(dim_[1]) + size_t(y)) * size_t(dim_[2]) + size_t(z); }
  double cellsOf(const Box& b) const {
    double n = 1.0;
    for (int a = 0; a < 3; ++a) n *= double(coord(b.mx[a], a) - coord(b.mn[a], a) + 1);
    return n;
  }
  template <class Fn>
  void eachCell(const Box& b, Fn&& fn) const {
    for (int x = coord(b.mn[0], 0); x <= coord(b.mx[0], 0); ++x)
      for (int y = coord(b.mn[1], 1); y <= coord(b.mx[1], 1); ++y)
        for (int z = coord(b.mn[2], 2); z <= coord(b.mx[2], 2); ++z) fn(cellOf(x, y, z));
  }

  btScalar inv_ = 1;
  btScalar lo_[3] = {0, 0, 0}, hi_[3] = {0, 0, 0};
  int dim_[3] = {0, 0, 0};
  // The same, four wide: bounds, inverse cell size and highest cell coordinate per axis.
  alignas(16) float lo4_[4] = {}, hi4_[4] = {}, inv4_[4] = {}, top4_[4] = {};
  std::vector<uint32_t> start_;
  std::vector<Packed> entries_;
};

template <class ForEach>
bool DenseCells::build(ForEach&& forEach, btScalar cell, size_t maxBytes) {
  clear();
  bool any = false, finite = true;
  btScalar lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  forEach([&](const Filed& f) {
    for (int a = 0; a < 3; ++a) {
      finite = finite && std::isfinite(f.box.mn[a]) && std::isfinite(f.box.mx[a]);
      lo[a] = any ? std::min(lo[a], f.box.mn[a]) : f.box.mn[a];
      hi[a] = any ? std::max(hi[a], f.box.mx[a]) : f.box.mx[a];
    }
    any = true;
  });
  if (!any || !finite || !setBounds(cell, lo, hi, maxBytes)) return false;
  double copies = 0.0;
  forEach([&](const Filed& f) { copies += cellsOf(f.box); });
  const double cells = double(dim_[0]) * double(dim_[1]) * double(dim_[2]);
  if ((cells + 1.0) * sizeof(uint32_t) + copies * sizeof(Packed) > double(maxBytes)) return false;
  // Counted first, so that the copies lie cell after cell.
  std::vector<uint32_t> start(size_t(cells) + 1, 0);
  forEach([&](const Filed& f) { eachCell(f.box, [&](size_t c) { ++start[c + 1]; }); });
  for (size_t c = 0; c + 1 < start.size(); ++c) start[c + 1] += start[c];
  entries_.resize(start.back());
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  forEach([&](const Filed& f) {
    const Packed p{{f.box.mn[0], f.box.mn[1], f.box.mn[2]}, f.id, {f.box.mx[0], f.box.mx[1], f.box.mx[2]}, f.bits};
    eachCell(f.box, [&](size_t c) { entries_[fill[c]++] = p; });
  });
  start_ = std::move(start);
  return true;
}

}  // namespace ew::physics
