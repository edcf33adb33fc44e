#include "course/Relief.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace emberwing {

using ew::Vec3;
using ew::Vec4;

namespace {

uint32_t hash(int x, int y, int z, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u ^ uint32_t(x) * 0x85EBCA6Bu ^ uint32_t(y) * 0xC2B2AE35u ^ uint32_t(z) * 0x27D4EB2Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

float unit(uint32_t h) { return float(h & 0xFFFFFFu) / float(0xFFFFFF); }

float smooth(float t) { return t * t * (3.f - 2.f * t); }

// The grid coordinates along one axis of a region: `cell` apart at most, both ends exact.
std::vector<float> cuts(float lo, float hi, float cell) {
  const int n = std::max(1, int(std::ceil((hi - lo) / std::max(cell, 1.f) - 1e-4f)));
  std::vector<float> out(size_t(n) + 1);
  for (int i = 0; i <= n; ++i) out[size_t(i)] = i == n ? hi : lo + (hi - lo) * float(i) / float(n);
  return out;
}

// A carved point: where it is drawn, and where the light takes it to be (the carving deepened
// kShapeForLight times), so a face carved within the thin shell still reads as broken stone.
struct Carved {
  Vec3 position;
  Vec3 shaped;
  float shade;
};

constexpr float kShapeForLight = 5.f;
constexpr float kReliefSag = 4.f;  // how far a cylinder's corners may stand out of it

// The light baked into a vertex: less of it deep in a crack, and less low on a wall, where the
// canyon's sides close over it.
float shadeOf(float sink, const Vec3& p, const Vec3& outward, float floor) {
  float s = 1.f - 0.38f * std::clamp(sink, 0.f, 1.f);
  if (outward.y < 0.5f) s *= 1.f - 0.32f * std::exp(-std::max(p.y - floor, 0.f) / 140.f);
  return s;
}

Carved carve(const Vec3& p, const Vec3& outward, const ReliefRecipe& recipe) {
  const float sink = reliefAt(recipe.style, p, outward, recipe.seed);
  const float free = recipe.freedom ? std::clamp(recipe.freedom(p), 0.f, 1.f) : 1.f;
  const float amount = std::max(std::min(recipe.depth, kReliefInset) * sink * free, -0.95f * std::min(recipe.outset, kReliefOutset));
  // Beds and patches of stone differ a little in tone, so the layering reads from afar.
  const float tone = recipe.style == ReliefStyle::Layered ? 0.78f + 0.4f * sink : 0.9f + 0.2f * valueNoise(p * (1.f / 400.f), recipe.seed + 11);
  return {p - outward * amount, p - outward * (amount * kShapeForLight), shadeOf(sink * free, p, outward, recipe.floor) * tone};
}

// Vertices appended to a mesh for a grid of carved points, each its light baked into its colour.
uint32_t appendPoints(ew::Mesh& m, const std::vector<Carved>& points, const Vec4& color, const Vec3& origin) {
  const uint32_t first = uint32_t(m.vertices.size());
  for (const Carved& c : points)
    m.vertices.push_back({c.shaped - origin, Vec3(0.f), {c.position.x * 0.01f, c.position.y * 0.01f}, Vec4(Vec3(color) * c.shade, color.w)});
  return first;
}

// A quad a b c d (counter-clockwise seen from outside), split on the diagonal that alternates in
// a chequer so the facets do not all lean one way.
void quad(ew::Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d, bool flip) {
  const std::array<uint32_t, 6> split = flip ? std::array<uint32_t, 6>{a, b, d, b, c, d} : std::array<uint32_t, 6>{a, b, c, a, c, d};
  m.indices.insert(m.indices.end(), split.begin(), split.end());
}

// Smooth normals from the carved triangles from `firstIndex` on (laid out at the points' shape for
// the light): each vertex the area-weighted mean of its triangles' normals; `fallback` where they
// cancel. Then the vertices go to where they are drawn.
void smoothNormals(ew::Mesh& m, size_t firstIndex, uint32_t firstVertex, const std::vector<Vec3>& fallback, const std::vector<Carved>& points,
                   const Vec3& origin) {
  for (size_t i = firstIndex; i + 2 < m.indices.size(); i += 3) {
    ew::Vertex& a = m.vertices[m.indices[i]];
    ew::Vertex& b = m.vertices[m.indices[i + 1]];
    ew::Vertex& c = m.vertices[m.indices[i + 2]];
    const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    a.normal += n;
    b.normal += n;
    c.normal += n;
  }
  for (size_t v = firstVertex; v < m.vertices.size(); ++v) {
    const float len = glm::length(m.vertices[v].normal);
    m.vertices[v].normal = len > 1e-9f ? m.vertices[v].normal / len : fallback[v - firstVertex];
    m.vertices[v].position = points[v - firstVertex].position - origin;
  }
}

}  // namespace

float valueNoise(const Vec3& p, uint32_t seed) {
  const Vec3 f = glm::floor(p);
  const int x = int(f.x), y = int(f.y), z = int(f.z);
  const float u = smooth(p.x - f.x), v = smooth(p.y - f.y), w = smooth(p.z - f.z);
  auto at = [&](int dx, int dy, int dz) { return unit(hash(x + dx, y + dy, z + dz, seed)); };
  const float x00 = ew::lerp(at(0, 0, 0), at(1, 0, 0), u), x10 = ew::lerp(at(0, 1, 0), at(1, 1, 0), u);
  const float x01 = ew::lerp(at(0, 0, 1), at(1, 0, 1), u), x11 = ew::lerp(at(0, 1, 1), at(1, 1, 1), u);
  return ew::lerp(ew::lerp(x00, x10, v), ew::lerp(x01, x11, v), w);
}

float fractalNoise(const Vec3& p, uint32_t seed) {
  return (valueNoise(p, seed) * 4.f + valueNoise(p * 2.03f, seed + 1) * 2.f + valueNoise(p * 4.11f, seed + 2)) / 7.f;
}

float reliefAt(ReliefStyle style, const Vec3& p, const Vec3& outward, uint32_t seed) {
  // An edge (its normal the mean of two faces) is worn back more than a face.
  const float edge = std::fabs(outward.x) + std::fabs(outward.y) + std::fabs(outward.z) > 1.2f ? 0.35f : 0.f;
  float r = 0.f;
  switch (style) {
    case ReliefStyle::Rough: {
      const float n = fractalNoise(p * (1.f / 170.f), seed);
      const float ridge = 1.f - std::fabs(2.f * valueNoise(p * (1.f / 330.f), seed + 7) - 1.f);
      r = n * 1.3f - 0.25f + 0.3f * ridge - 0.15f;
      break;
    }
    case ReliefStyle::Layered: {
      // Beds some 90 high that waver a little along the face; each juts out by its own amount,
      // its foot further than its top, so the face steps back in ledges.
      const float y = p.y + 40.f * (valueNoise(p * (1.f / 700.f), seed + 3) - 0.5f);
      const float bed = std::floor(y / 90.f), within = y / 90.f - bed;
      const float jut = 0.15f + 0.65f * unit(hash(int(bed), 0, 0, seed + 5));
      r = jut * (0.6f + 0.4f * within) + 0.35f * (fractalNoise(p * (1.f / 150.f), seed) - 0.5f);
      break;
    }
    case ReliefStyle::Blocks: {
      const float course = std::floor(p.y / 80.f);
      const float along = std::floor((p.x + p.z) / 150.f + 0.5f * course);
      r = 0.1f + 0.3f * unit(hash(int(course), int(along), 0, seed)) + 0.35f * fractalNoise(p * (1.f / 90.f), seed) - 0.1f;
      break;
    }
    case ReliefStyle::Ice:  // creases between broad, glassy facets
      r = 1.1f - 1.2f * std::fabs(2.f * valueNoise(p * (1.f / 260.f), seed) - 1.f) + 0.3f * (valueNoise(p * (1.f / 110.f), seed + 4) - 0.5f);
      break;
    case ReliefStyle::Dunes:
      r = 0.5f + 0.4f * std::sin(p.z * (1.f / 240.f) + p.x * (1.f / 900.f) + 5.f * valueNoise(p * (1.f / 1500.f), seed)) +
          0.2f * (fractalNoise(p * (1.f / 260.f), seed) - 0.5f);
      break;
    case ReliefStyle::Calm: r = 0.1f + 0.15f * valueNoise(p * (1.f / 400.f), seed); break;
  }
  return std::clamp(r + edge, -0.2f, 1.f);
}

ew::Mesh carvedBox(const Vec3& lo, const Vec3& hi, const Vec3& regionLo, const Vec3& regionHi, unsigned faces, const ReliefRecipe& recipe,
                   const Vec3& origin) {
  const Vec3 rlo = glm::max(lo, regionLo), rhi = glm::min(hi, regionHi);
  std::array<std::vector<float>, 3> at;
  for (int a = 0; a < 3; ++a) at[size_t(a)] = cuts(rlo[a], rhi[a], recipe.cell[a]);
  // Where on the box a point lies decides its outward normal (an edge's is the mean of both
  // faces'), so a point two faces share moves the same way for both.
  auto outwardAt = [&](const Vec3& p) {
    Vec3 n(0.f);
    for (int a = 0; a < 3; ++a) n[a] = p[a] == lo[a] ? -1.f : (p[a] == hi[a] ? 1.f : 0.f);
    return glm::normalize(n);
  };
  ew::Mesh m;
  for (int a = 0; a < 3; ++a)
    for (int side = 0; side < 2; ++side) {
      if (!(faces & (1u << unsigned(2 * a + side)))) continue;
      const float plane = side ? hi[a] : lo[a];
      if (plane < rlo[a] || plane > rhi[a]) continue;  // this face lies outside the region
      const int u = (a + 1) % 3, v = (a + 2) % 3;
      const std::vector<float>& us = at[size_t(u)];
      const std::vector<float>& vs = at[size_t(v)];
      std::vector<Carved> grid(us.size() * vs.size());
      for (size_t i = 0; i < us.size(); ++i)
        for (size_t j = 0; j < vs.size(); ++j) {
          Vec3 p(0.f);
          p[a] = plane;
          p[u] = us[i];
          p[v] = vs[j];
          grid[i * vs.size() + j] = carve(p, outwardAt(p), recipe);
        }
      Vec3 outward(0.f);
      outward[a] = side ? 1.f : -1.f;
      const size_t firstIndex = m.indices.size();
      const uint32_t first = appendPoints(m, grid, recipe.color, origin);
      const auto id = [&](size_t i, size_t j) { return first + uint32_t(i * vs.size() + j); };
      for (size_t i = 0; i + 1 < us.size(); ++i)
        for (size_t j = 0; j + 1 < vs.size(); ++j) {
          const bool flip = (i + j) % 2 == 1;
          // u then v runs counter-clockwise seen from +a; the other side the other way round.
          if (side) quad(m, id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1), flip);
          else quad(m, id(i, j), id(i, j + 1), id(i + 1, j + 1), id(i + 1, j), flip);
        }
      smoothNormals(m, firstIndex, first, std::vector<Vec3>(grid.size(), outward), grid, origin);
    }
  m.recomputeBounds();
  return m;
}

ew::Mesh carvedCylinder(const Vec3& center, float radius, float height, float below, const ReliefRecipe& recipe) {
  const float base = center.y - height / 2, top = center.y + height / 2;
  // Enough sides that the corners, set out so the flats touch the collider, stand out of it by
  // kReliefSag at most; an ice crystal is a hexagon if it is thin enough for one.
  const int sides = int(std::ceil(3.1416f / std::acos(std::max(0.5f, radius / (radius + kReliefSag)))));
  const int segments = recipe.style == ReliefStyle::Ice && sides <= 6 ? 6 : std::clamp(std::max(sides, int(std::lround(6.2832f * radius / recipe.cell.x))), 8, 40);
  const float corner = radius / std::cos(3.1416f / float(segments));
  ReliefRecipe local = recipe;
  local.outset = std::max(0.f, recipe.outset - (corner - radius));
  const std::vector<float> ys = cuts(base - below, top, recipe.cell.y);
  auto ring = [&](float y, bool rim) {
    std::vector<Carved> out;
    for (int s = 0; s <= segments; ++s) {
      const float t = 6.2831853f * float(s % segments) / float(segments);
      const Vec3 radial{std::cos(t), 0.f, std::sin(t)};
      const Vec3 p = center + Vec3(radial.x * corner, y - center.y, radial.z * corner);
      out.push_back(carve(p, rim ? glm::normalize(radial + Vec3(0.f, 1.f, 0.f)) : radial, local));
    }
    return out;
  };
  // Rings of points up the side, the last the worn top rim, then the peak of the cap.
  std::vector<Carved> points;
  std::vector<Vec3> fallback;
  for (size_t k = 0; k < ys.size(); ++k) {
    const std::vector<Carved> r = ring(ys[k], k + 1 == ys.size());
    points.insert(points.end(), r.begin(), r.end());
  }
  points.push_back(carve({center.x, top, center.z}, {0.f, 1.f, 0.f}, local));
  for (size_t k = 0; k < ys.size(); ++k)
    for (int s = 0; s <= segments; ++s) {
      const float t = 6.2831853f * float(s) / float(segments);
      fallback.push_back({std::cos(t), 0.f, std::sin(t)});
    }
  fallback.push_back({0.f, 1.f, 0.f});
  ew::Mesh m;
  const uint32_t first = appendPoints(m, points, recipe.color, center);
  const uint32_t perRing = uint32_t(segments + 1);
  for (uint32_t k = 0; k + 1 < uint32_t(ys.size()); ++k)
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
      const uint32_t lo = first + k * perRing + s, hi = lo + perRing;
      // Seen from outside, up the side and toward the lower angle runs counter-clockwise.
      quad(m, lo + 1, lo, hi, hi + 1, (s + k) % 2 == 1);
    }
  const uint32_t rim = first + uint32_t(ys.size() - 1) * perRing, peak = first + uint32_t(points.size() - 1);
  for (uint32_t s = 0; s < uint32_t(segments); ++s) m.indices.insert(m.indices.end(), {rim + s + 1, rim + s, peak});
  smoothNormals(m, 0, first, fallback, points, center);
  m.recomputeBounds();
  return m;
}

}  // namespace emberwing
