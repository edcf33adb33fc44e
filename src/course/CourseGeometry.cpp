/*
 * Cuts a course into boxes, spheres and upright cylinders and measures signed distances to them.
 * courseSolids gathers the parts solidsOf makes for each obstacle, then adds the canyon slab and
 * walls around the box from courseVolume. The clearance functions walk a segment and take
 * distanceTo at each sample, so a negative result means a sample lies inside something. Nothing
 * here holds state, but courseVolume reads the first start point, so a layout needs at least one.
 */
#include "course/CourseGeometry.h"

#include <algorithm>
#include <cmath>

namespace emberwing {

using ew::Vec3;

namespace {

SolidPrimitive box(const Vec3& minCorner, const Vec3& maxCorner, int index) {
  return {SolidPrimitive::Kind::Box, (minCorner + maxCorner) * 0.5f, maxCorner - minCorner, index};
}

// A wall with rectangular gaps, cut into boxes: split x at every gap edge, then in each x slice
// keep the heights no gap covers.
void wallBoxes(const ObstacleDef& o, const CourseBounds& b, int index, std::vector<SolidPrimitive>& out) {
  // The bounds are the wall's own ends, so the gaps must lie within them. A gap at x 0 of width 40
  // in bounds -100 to 100 gives the edges -100, -20, 20 and 100, hence three slices.
  std::vector<float> xs{b.xMin, b.xMax};
  for (const WallGap& g : o.gaps) {
    xs.push_back(g.x - g.width / 2);
    xs.push_back(g.x + g.width / 2);
  }
  std::sort(xs.begin(), xs.end());
  // Gaps that share an edge, or start at a bound, give equal values; left in, they would make
  // slices of zero width.
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  const float z0 = o.position.z - o.thickness / 2, z1 = o.position.z + o.thickness / 2;
  const float top = b.floor + o.height;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    // No gap edge falls inside a slice, so testing its middle settles the whole slice.
    const float x0 = xs[i], x1 = xs[i + 1], mid = (x0 + x1) / 2;
    std::vector<std::pair<float, float>> holes;
    for (const WallGap& g : o.gaps)
      if (mid > g.x - g.width / 2 && mid < g.x + g.width / 2) holes.push_back({g.y - g.height / 2, g.y + g.height / 2});
    std::sort(holes.begin(), holes.end());
    float y = b.floor;
    for (auto [h0, h1] : holes) {
      if (h0 > y) out.push_back(box({x0, y, z0}, {x1, h0, z1}, index));
      // Taking the larger end keeps y from moving back down when one hole ends inside another.
      y = std::max(y, h1);
    }
    if (top > y) out.push_back(box({x0, y, z0}, {x1, top, z1}, index));
  }
}

// Signed distance to an axis-aligned box. For a cube of size 10, a point 8 from the centre along x
// gives q (3, -5, -5) and a distance of 3; the centre itself gives -5, the way to the nearest
// face.
float boxDistance(const Vec3& center, const Vec3& size, const Vec3& p) {
  const Vec3 q = glm::abs(p - center) - size * 0.5f;
  const float outside = glm::length(glm::max(q, Vec3(0.f)));
  const float inside = std::min(std::max(q.x, std::max(q.y, q.z)), 0.f);
  return outside + inside;
}

template <class Shapes>
float clearanceAlong(const Shapes& shapes, const Vec3& a, const Vec3& b, float step) {
  // Both ends are tested, and rounding up shortens the spans to fit: 12 units at step 5 become
  // three spans of 4. A segment of no length still gets one span, so the division below holds.
  const int n = std::max(1, int(std::ceil(glm::length(b - a) / std::max(step, 0.1f))));
  float best = 1e30f;
  for (int i = 0; i <= n; ++i) {
    const Vec3 p = ew::lerp(a, b, float(i) / float(n));
    for (const auto& s : shapes) best = std::min(best, distanceTo(s, p));
  }
  return best;
}

}  // namespace

std::vector<SolidPrimitive> solidsOf(const ObstacleDef& o, const CourseBounds& b, int index) {
  std::vector<SolidPrimitive> out;
  const Vec3& p = o.position;
  switch (o.shape) {
    case ObstacleShape::Pillar:
      out.push_back({SolidPrimitive::Kind::Cylinder, {p.x, b.floor + o.height / 2, p.z}, {2 * o.radius, o.height, 2 * o.radius}, index});
      break;
    case ObstacleShape::Rock:
      out.push_back({SolidPrimitive::Kind::Sphere, p, Vec3(2 * o.radius), index});
      break;
    case ObstacleShape::Arch: {
      // The legs stand outside the opening and the beam lies on top of them: width 60 and
      // thickness 10 make a beam 80 long, and the arch ends at height + thickness above the floor.
      const float t = o.thickness, hw = o.width / 2, z0 = p.z - t / 2, z1 = p.z + t / 2;
      const float top = b.floor + o.height;
      out.push_back(box({p.x - hw - t, b.floor, z0}, {p.x - hw, top, z1}, index));
      out.push_back(box({p.x + hw, b.floor, z0}, {p.x + hw + t, top, z1}, index));
      out.push_back(box({p.x - hw - t, top, z0}, {p.x + hw + t, top + t, z1}, index));
      break;
    }
    case ObstacleShape::Wall:
      wallBoxes(o, b, index, out);
      break;
  }
  return out;
}

std::vector<SolidPrimitive> courseSolids(const CourseLayout& c) {
  std::vector<SolidPrimitive> out;
  for (size_t i = 0; i < c.obstacles.size(); ++i) {
    auto parts = solidsOf(c.obstacles[i], c.bounds, int(i));
    out.insert(out.end(), parts.begin(), parts.end());
  }
  // The canyon: ground slab, side walls, and end walls behind the start and past the finish that close it.
  const CourseBounds& b = c.bounds;
  const CourseBox v = courseVolume(c);
  const float zMin = v.center.z - v.size.z / 2, zMax = v.center.z + v.size.z / 2;
  const float s = kCanyonSlab;
  const float high = b.top + kCeilingDepth;
  out.push_back(box({b.xMin - s, b.floor - s, zMin - s}, {b.xMax + s, b.floor, zMax + s}, -1));
  out.push_back(box({b.xMin - s, b.floor, zMin - s}, {b.xMin, high, zMax + s}, -1));
  out.push_back(box({b.xMax, b.floor, zMin - s}, {b.xMax + s, high, zMax + s}, -1));
  out.push_back(box({b.xMin, b.floor, zMin - s}, {b.xMax, high, zMin}, -1));
  out.push_back(box({b.xMin, b.floor, zMax}, {b.xMax, high, zMax + s}, -1));
  return out;
}

CourseBox courseVolume(const CourseLayout& c) {
  const CourseBounds& b = c.bounds;
  const float zMin = c.starts.front().position.z - kCanyonRunOut;
  const float zMax = c.finish.center.z + c.finish.size.z / 2 + kCanyonRunOut;
  const Vec3 lo{b.xMin, b.floor, zMin}, hi{b.xMax, b.top + kCeilingDepth, zMax};
  return {(lo + hi) * 0.5f, hi - lo};
}

Vec3 racingLineAt(const CourseLayout& c, float z) {
  const std::vector<Vec3>& line = c.racingLine;
  if (line.empty()) return c.starts.front().position;
  if (z <= line.front().z) return {line.front().x, line.front().y, z};
  if (z >= line.back().z) return {line.back().x, line.back().y, z};
  // The checks above leave z strictly between the two ends, so the search cannot return the first
  // point and it - 1 is valid. It needs points in rising z, which checkGeometry enforces.
  auto it = std::lower_bound(line.begin(), line.end(), z, [](const Vec3& p, float v) { return p.z < v; });
  const Vec3& hi = *it;
  const Vec3& lo = *(it - 1);
  return ew::lerp(lo, hi, (z - lo.z) / std::max(hi.z - lo.z, 1e-3f));
}

float distanceTo(const SolidPrimitive& s, const Vec3& p) {
  switch (s.kind) {
    case SolidPrimitive::Kind::Box: return boxDistance(s.center, s.size, p);
    case SolidPrimitive::Kind::Sphere: return glm::length(p - s.center) - s.radius();
    case SolidPrimitive::Kind::Cylinder: {
      const float radial = glm::length(Vec3(p.x - s.center.x, 0.f, p.z - s.center.z)) - s.radius();
      const float axial = std::fabs(p.y - s.center.y) - s.size.y / 2;
      const glm::vec2 q{std::max(radial, 0.f), std::max(axial, 0.f)};
      return glm::length(q) + std::min(std::max(radial, axial), 0.f);
    }
  }
  return 1e30f;
}

float distanceTo(const CourseBox& b, const Vec3& p) { return boxDistance(b.center, b.size, p); }

float segmentClearance(const std::vector<SolidPrimitive>& solids, const Vec3& a, const Vec3& b, float step) {
  return clearanceAlong(solids, a, b, step);
}

float segmentClearance(const std::vector<CourseBox>& boxes, const Vec3& a, const Vec3& b, float step) {
  return clearanceAlong(boxes, a, b, step);
}

}  // namespace emberwing
