/*
 * Generates boxes, spheres and other shapes as triangle meshes, extrudes outlines and merges parts
 * into one mesh. The make functions lay out vertices with their normals and need not care which
 * way a triangle turns, as finish drops flat ones, fixes the winding and computes the bounds. The
 * public functions for the primitives go through shared, which returns a mesh still in use when
 * the parameters match. extrude bypasses that cache, and Builder copies parts in without finish or
 * the cache.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/log/Log.h"

namespace ew::meshes {
namespace {

constexpr float kPi = 3.14159265358979f;

uint32_t addVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
  m.vertices.push_back({p, n, uv, Vec4(1.f)});
  return uint32_t(m.vertices.size() - 1);
}

void addTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
void addQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  addTriangle(m, a, b, c);
  addTriangle(m, a, c, d);
}

// Drops zero-area triangles (poles, apexes) and turns every triangle so that its winding agrees
// with its vertex normals: the generators below only have to get the normals right.
MeshPtr finish(Mesh m) {
  std::vector<uint32_t> kept;
  kept.reserve(m.indices.size());
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    const Vertex &va = m.vertices[a], &vb = m.vertices[b], &vc = m.vertices[c];
    const Vec3 n = glm::cross(vb.position - va.position, vc.position - va.position);
    // n is twice the area long, so the limit is a length of 1e-7: legs of 0.001 give 1e-6 and
    // stay, legs of 0.0001 give 1e-8 and are dropped.
    if (glm::dot(n, n) < 1e-14f) continue;
    // The three normals together decide which side is out; swapping two corners reverses the turn.
    if (glm::dot(n, va.normal + vb.normal + vc.normal) < 0.f) std::swap(b, c);
    kept.insert(kept.end(), {a, b, c});
  }
  m.indices = std::move(kept);
  m.recomputeBounds();
  return std::make_shared<const Mesh>(std::move(m));
}

// Shoelace sum: positive for a counter-clockwise outline, so the unit square gives 1 and its
// reverse -1. With no points the loop does not run and the result is 0.
float signedArea(const std::vector<Vec2>& p) {
  float a = 0.f;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
  return a * 0.5f;
}

float cross2(const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Expects a counter-clockwise triangle; a point on an edge counts as inside.
bool insideTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  return cross2(a, b, p) >= 0.f && cross2(b, c, p) >= 0.f && cross2(c, a, p) >= 0.f;
}

// Removes repeated points, including a closing copy of the first point.
std::vector<Vec2> cleanOutline(const std::vector<Vec2>& in) {
  // A point is compared with the last one kept, so two visits to a place with others between them
  // both stay.
  std::vector<Vec2> out;
  for (const Vec2& p : in)
    if (out.empty() || glm::distance(out.back(), p) > 1e-6f) out.push_back(p);
  while (out.size() > 1 && glm::distance(out.front(), out.back()) <= 1e-6f) out.pop_back();
  return out;
}

}  // namespace

static MeshPtr makeBox(const Vec3& size) {
  Mesh m;
  const Vec3 h = size * 0.5f;
  struct Face { Vec3 n, u; };
  const Face faces[] = {{{1, 0, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}},
                        {{0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}},  {{0, 0, -1}, {-1, 0, 0}}};
  for (const Face& f : faces) {
    const Vec3 v = glm::cross(f.n, f.u);  // cross(u, v) == n
    // The sum has 1 or -1 on each axis. For size (2, 4, 6) the first face's corner(-1, -1) is (1,
    // -1, 1) times (1, 2, 3), so (1, -2, 3).
    auto corner = [&](float su, float sv) { return (f.n + f.u * su + v * sv) * h; };
    const uint32_t a = addVertex(m, corner(-1, -1), f.n, {0, 0});
    const uint32_t b = addVertex(m, corner(1, -1), f.n, {1, 0});
    const uint32_t c = addVertex(m, corner(1, 1), f.n, {1, 1});
    const uint32_t d = addVertex(m, corner(-1, 1), f.n, {0, 1});
    addQuad(m, a, b, c, d);
  }
  return finish(std::move(m));
}

// Rows of a surface of revolution about y, each row a ring; consecutive rows are joined.
namespace {
struct Row { float ringRadius, y; Vec2 normalRY; float v; };  // normal as (radial, y) pair

// Each ring repeats its first point at the end, so texture u reaches 1 at the seam instead of
// running back to 0; a ring is thus segments + 1 vertices long.
void revolve(Mesh& m, const std::vector<Row>& rows, int segments) {
  const uint32_t base = uint32_t(m.vertices.size());
  for (const Row& r : rows)
    for (int j = 0; j <= segments; ++j) {
      const float t = 2.f * kPi * float(j) / float(segments);
      const Vec3 radial(std::cos(t), 0.f, std::sin(t));
      const Vec3 n = glm::normalize(radial * r.normalRY.x + Vec3(0.f, r.normalRY.y, 0.f));
      addVertex(m, radial * r.ringRadius + Vec3(0.f, r.y, 0.f), n, {float(j) / float(segments), r.v});
    }
  const uint32_t stride = uint32_t(segments + 1);
  for (uint32_t i = 0; i + 1 < rows.size(); ++i)
    for (uint32_t j = 0; j < uint32_t(segments); ++j) {
      const uint32_t a = base + i * stride + j, b = a + 1, c = a + stride + 1, d = a + stride;
      addQuad(m, a, b, c, d);
    }
}

// A fan around the centre. finish turns it up or down by ny, which is 1 or -1.
void disc(Mesh& m, float radius, float y, float ny, int segments) {
  const Vec3 n(0.f, ny, 0.f);
  const uint32_t centre = addVertex(m, {0.f, y, 0.f}, n, {0.5f, 0.5f});
  for (int j = 0; j <= segments; ++j) {
    const float t = 2.f * kPi * float(j) / float(segments);
    addVertex(m, {radius * std::cos(t), y, radius * std::sin(t)}, n, {0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
  }
  for (int j = 0; j < segments; ++j) addTriangle(m, centre, centre + 1 + uint32_t(j), centre + 2 + uint32_t(j));
}
}  // namespace

// Rows run from the top pole to the bottom one. At the top the ring radius is 0, so half of each
// quad is flat and finish drops it.
static MeshPtr makeSphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  Mesh m;
  std::vector<Row> rows;
  for (int i = 0; i <= rings; ++i) {
    const float phi = kPi * float(i) / float(rings);
    rows.push_back({radius * std::sin(phi), radius * std::cos(phi), {std::sin(phi), std::cos(phi)}, 1.f - float(i) / float(rings)});
  }
  revolve(m, rows, segments);
  return finish(std::move(m));
}

static MeshPtr makeCylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  const float h = height * 0.5f;
  revolve(m, {{radius, -h, {1.f, 0.f}, 0.f}, {radius, h, {1.f, 0.f}, 1.f}}, segments);
  disc(m, radius, h, 1.f, segments);
  disc(m, radius, -h, -1.f, segments);
  return finish(std::move(m));
}

// The base lies at y 0 and the apex at y height, where the cylinder is centred on the origin.
static MeshPtr makeCone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  // The side runs from (radius, 0) to (0, height), so (height, radius) is square to it: radius 3
  // and height 4 give (0.8, 0.6).
  const Vec2 slope = glm::normalize(Vec2(height, radius));  // side normal as (radial, y)
  const uint32_t base = uint32_t(m.vertices.size());
  for (int j = 0; j <= segments; ++j) {
    const float t = 2.f * kPi * float(j) / float(segments);
    const float tm = 2.f * kPi * (float(j) + 0.5f) / float(segments);  // the apex normal of this slice
    const Vec3 radial(std::cos(t), 0.f, std::sin(t)), radialMid(std::cos(tm), 0.f, std::sin(tm));
    addVertex(m, radial * radius, glm::normalize(radial * slope.x + Vec3(0, slope.y, 0)), {float(j) / float(segments), 0.f});
    // The apex is repeated for every slice, each copy with a normal of its own, or the tip would
    // have to share one.
    addVertex(m, {0.f, height, 0.f}, glm::normalize(radialMid * slope.x + Vec3(0, slope.y, 0)), {float(j) / float(segments), 1.f});
  }
  // Rim points sit at even offsets and apexes at odd ones: slice 0 uses 0, 2 and 1.
  for (uint32_t j = 0; j < uint32_t(segments); ++j) addTriangle(m, base + 2 * j, base + 2 * j + 2, base + 2 * j + 1);
  disc(m, radius, 0.f, -1.f, segments);
  return finish(std::move(m));
}

static MeshPtr makeTorus(float majorRadius, float minorRadius, int segments, int sides) {
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  Mesh m;
  for (int i = 0; i <= segments; ++i) {
    const float u = 2.f * kPi * float(i) / float(segments);
    const Vec3 out(std::cos(u), std::sin(u), 0.f);
    for (int j = 0; j <= sides; ++j) {
      const float v = 2.f * kPi * float(j) / float(sides);
      const Vec3 n = out * std::cos(v) + Vec3(0.f, 0.f, std::sin(v));
      // The ring lies in the xy plane. With radii 10 and 2, x at u 0 goes from 12 outside to 8
      // inside.
      addVertex(m, out * majorRadius + n * minorRadius, n, {float(i) / float(segments), float(j) / float(sides)});
    }
  }
  const uint32_t stride = uint32_t(sides + 1);
  for (uint32_t i = 0; i < uint32_t(segments); ++i)
    for (uint32_t j = 0; j < uint32_t(sides); ++j) {
      const uint32_t a = i * stride + j;
      addQuad(m, a, a + 1, a + stride + 1, a + stride);
    }
  return finish(std::move(m));
}

// height counts the round ends too: radius 2 and height 10 leave straight at 3, with the tips at 5
// and -5. A height below the diameter gives a plain sphere.
static MeshPtr makeCapsule(float radius, float height, int segments) {
  segments = std::max(segments, 4);
  const int half = std::max(segments / 4, 2);  // rows per hemisphere
  const float straight = std::max(height - 2.f * radius, 0.f) * 0.5f;
  Mesh m;
  std::vector<Row> rows;
  for (int i = 0; i <= 2 * half; ++i) {
    const float phi = 0.5f * kPi * float(i) / float(half);
    const float y = radius * std::cos(phi) + (i <= half ? straight : -straight);
    rows.push_back({radius * std::sin(phi), y, {std::sin(phi), std::cos(phi)}, 0.f});
    // The equator is pushed twice, at straight and at -straight, and the band between them is the
    // side.
    if (i == half) rows.push_back({radius, -straight, {1.f, 0.f}, 0.f});  // the straight middle
  }
  const float total = rows.front().y - rows.back().y;
  for (Row& r : rows) r.v = total > 0.f ? (r.y - rows.back().y) / total : 0.f;
  revolve(m, rows, segments);
  return finish(std::move(m));
}

static MeshPtr makePlane(const Vec2& size, int divisions) {
  divisions = std::max(divisions, 1);
  Mesh m;
  const uint32_t n = uint32_t(divisions + 1);
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t j = 0; j < n; ++j) {
      const Vec2 t(float(j) / float(divisions), float(i) / float(divisions));
      addVertex(m, {(t.x - 0.5f) * size.x, 0.f, (t.y - 0.5f) * size.y}, {0, 1, 0}, t);
    }
  for (uint32_t i = 0; i < n - 1; ++i)
    for (uint32_t j = 0; j < n - 1; ++j) addQuad(m, i * n + j, i * n + j + 1, (i + 1) * n + j + 1, (i + 1) * n + j);
  return finish(std::move(m));
}

// Ear clipping: cuts off one corner at a time whose triangle holds no other point, until three are
// left. A simple outline of 5 corners with no straight runs gives 3 triangles. The indices refer
// to the outline as passed in.
std::vector<uint32_t> triangulate(const std::vector<Vec2>& outline) {
  std::vector<uint32_t> tris;
  if (outline.size() < 3 || std::abs(signedArea(outline)) < 1e-8f) return tris;
  std::vector<uint32_t> ring(outline.size());
  for (uint32_t i = 0; i < ring.size(); ++i) ring[i] = i;
  // Turning the index ring, not the points, keeps the results valid for the caller's outline.
  if (signedArea(outline) < 0.f) std::reverse(ring.begin(), ring.end());
  while (ring.size() > 3) {
    bool clipped = false;
    for (size_t i = 0; i < ring.size() && !clipped; ++i) {
      const size_t ip = (i + ring.size() - 1) % ring.size(), in = (i + 1) % ring.size();
      const Vec2 &a = outline[ring[ip]], &b = outline[ring[i]], &c = outline[ring[in]];
      const float turn = cross2(a, b, c);
      if (std::abs(turn) < 1e-9f) {  // a straight run: the middle point adds nothing
        ring.erase(ring.begin() + long(i));
        clipped = true;
        break;
      }
      if (turn < 0.f) continue;  // a reflex corner is no ear
      bool empty = true;
      // Points on the triangle's edge block it as well.
      for (uint32_t k : ring)
        if (k != ring[ip] && k != ring[i] && k != ring[in] && insideTriangle(outline[k], a, b, c)) {
          empty = false;
          break;
        }
      if (!empty) continue;
      tris.insert(tris.end(), {ring[ip], ring[i], ring[in]});
      ring.erase(ring.begin() + long(i));
      // Ends the scan, since positions after i have shifted; the outer loop starts again.
      clipped = true;
    }
    if (!clipped) {
      log("Extruded outline is not a simple polygon; part of it was left open");
      return tris;
    }
  }
  if (cross2(outline[ring[0]], outline[ring[1]], outline[ring[2]]) > 1e-9f) tris.insert(tris.end(), {ring[0], ring[1], ring[2]});
  return tris;
}

MeshPtr extrude(const std::vector<Vec2>& rawOutline, float depth) {
  std::vector<Vec2> outline = cleanOutline(rawOutline);
  Mesh m;
  // Here the points themselves are reversed, since the walls take their outward side from this
  // order.
  if (outline.size() >= 3 && signedArea(outline) < 0.f) std::reverse(outline.begin(), outline.end());  // counter-clockwise
  const std::vector<uint32_t> tris = triangulate(outline);
  if (tris.empty()) {
    log("Extruded outline needs at least three points enclosing an area");
    return finish(std::move(m));
  }
  const float z = depth * 0.5f;
  Vec2 lo = outline[0], hi = outline[0];
  for (const Vec2& p : outline) lo = glm::min(lo, p), hi = glm::max(hi, p);
  const Vec2 span = glm::max(hi - lo, Vec2(1e-6f));
  for (float side : {-1.f, 1.f}) {
    const uint32_t base = uint32_t(m.vertices.size());
    for (const Vec2& p : outline) addVertex(m, {p.x, p.y, side * z}, {0.f, 0.f, side}, (p - lo) / span);
    // Both caps are indexed alike; finish turns over the one facing -z.
    for (size_t i = 0; i < tris.size(); i += 3) addTriangle(m, base + tris[i], base + tris[i + 1], base + tris[i + 2]);
  }
  float run = 0.f;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    const Vec2 d = b - a;
    // The bottom edge of a square has d (10, 0) and so n (0, -1). cleanOutline has removed edges
    // of no length, which could not be normalised.
    const Vec3 n = glm::normalize(Vec3(d.y, -d.x, 0.f));  // right of a counter-clockwise edge is outside
    const float len = glm::length(d);
    const uint32_t v0 = addVertex(m, {a.x, a.y, -z}, n, {run, 0.f});
    const uint32_t v1 = addVertex(m, {b.x, b.y, -z}, n, {run + len, 0.f});
    const uint32_t v2 = addVertex(m, {b.x, b.y, z}, n, {run + len, 1.f});
    const uint32_t v3 = addVertex(m, {a.x, a.y, z}, n, {run, 1.f});
    addQuad(m, v0, v1, v2, v3);
    run += len;
  }
  return finish(std::move(m));
}

// --- shared primitives ------------------------------------------------------------------------
namespace {

// The same primitive asked for twice is one mesh while someone still holds it, so objects built
// from it batch into one instanced draw even when each asked for its own. Round primitives carry
// a coarser copy for when they look small.
template <class Make, class MakeLow>
MeshPtr shared(int kind, std::array<float, 4> params, Make&& make, MakeLow&& makeLow) {
  // Each primitive passes its own lambda type, so each gets its own mutex and map.
  static std::mutex mutex;
  static std::map<std::pair<int, std::array<float, 4>>, std::weak_ptr<const Mesh>> cache;
  // Held while building, so two threads asking for one shape get one mesh.
  std::lock_guard<std::mutex> lock(mutex);
  if (MeshPtr m = cache[{kind, params}].lock()) return m;
  // Dead entries are swept once the map passes 4096; those in use stay, so it can remain larger.
  if (cache.size() > 4096) std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
  MeshPtr m = make();
  if (MeshPtr low = makeLow()) {
    // The mesh is const by now, so lowDetail goes onto a copy.
    auto withLow = std::make_shared<Mesh>(*m);
    withLow->lowDetail = std::move(low);
    m = std::move(withLow);
  }
  cache[{kind, params}] = m;
  return m;
}

// Half the segments, but never below `floor`; null when that would not be coarser.
int coarser(int segments, int floor) { return segments / 2 >= floor ? segments / 2 : 0; }
MeshPtr none() { return nullptr; }

}  // namespace

MeshPtr box(const Vec3& size) { return shared(0, {size.x, size.y, size.z, 0.f}, [&] { return makeBox(size); }, none); }
MeshPtr sphere(float radius, int segments, int rings) {
  return shared(1, {radius, float(segments), float(rings), 0.f}, [&] { return makeSphere(radius, segments, rings); }, [&]() -> MeshPtr {
    const int s = coarser(segments, 6), r = coarser(rings, 4);
    // Calls makeSphere, not sphere, which would lock the held mutex again. 24 by 16 becomes 12 by
    // 8, while 10 segments would halve to 5 and get no coarser copy.
    return s && r ? makeSphere(radius, s, r) : nullptr;
  });
}
MeshPtr cylinder(float radius, float height, int segments) {
  return shared(2, {radius, height, float(segments), 0.f}, [&] { return makeCylinder(radius, height, segments); }, [&]() -> MeshPtr {
    const int s = coarser(segments, 6);
    return s ? makeCylinder(radius, height, s) : nullptr;
  });
}
MeshPtr cone(float radius, float height, int segments) {
  return shared(3, {radius, height, float(segments), 0.f}, [&] { return makeCone(radius, height, segments); }, [&]() -> MeshPtr {
    const int s = coarser(segments, 5);
    return s ? makeCone(radius, height, s) : nullptr;
  });
}
MeshPtr torus(float majorRadius, float minorRadius, int segments, int sides) {
  return shared(4, {majorRadius, minorRadius, float(segments), float(sides)}, [&] { return makeTorus(majorRadius, minorRadius, segments, sides); },
                [&]() -> MeshPtr {
                  // Sides drop to 4 at the least: 8 and 6 both give 4, while the min below keeps 3
                  // at 3.
                  const int s = coarser(segments, 8), d = std::max(coarser(sides, 4), 4);
                  return s ? makeTorus(majorRadius, minorRadius, s, std::min(d, sides)) : nullptr;
                });
}
MeshPtr capsule(float radius, float height, int segments) {
  return shared(5, {radius, height, float(segments), 0.f}, [&] { return makeCapsule(radius, height, segments); }, [&]() -> MeshPtr {
    const int s = coarser(segments, 6);
    return s ? makeCapsule(radius, height, s) : nullptr;
  });
}
MeshPtr plane(const Vec2& size, int divisions) {
  return shared(6, {size.x, size.y, float(divisions), 0.f}, [&] { return makePlane(size, divisions); }, none);
}

Builder& Builder::add(const Mesh& part, const Mat4& transform, const Vec4& color) {
  const uint32_t base = uint32_t(mesh_.vertices.size());
  // The inverse transpose keeps normals square to the surface under uneven scale: with x doubled,
  // (1, 1, 0) becomes (0.5, 1, 0), then unit length.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  for (const Vertex& v : part.vertices) {
    Vertex out = v;
    out.position = Vec3(transform * Vec4(v.position, 1.f));
    const Vec3 n = normalMatrix * v.normal;
    out.normal = glm::dot(n, n) > 0.f ? glm::normalize(n) : v.normal;
    out.color = v.color * color;
    mesh_.vertices.push_back(out);
  }
  // A negative determinant means a mirror image, such as scale (-1, 1, 1), which reverses the turn
  // of each triangle; swapping b and c puts it back. Mirroring two axes cancels out.
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.f;
  for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    const uint32_t a = part.indices[i], b = part.indices[i + 1], c = part.indices[i + 2];
    if (mirrored)
      addTriangle(mesh_, base + a, base + c, base + b);
    else
      addTriangle(mesh_, base + a, base + b, base + c);
  }
  return *this;
}

Builder& Builder::add(const MeshPtr& part, const Vec3& position, const Quat& rotation, const Vec3& scale, const Vec4& color) {
  if (!part) return *this;
  // Read from the right: scale, turn, move. With scale 2, no turn and position (5, 0, 0), the
  // point (1, 0, 0) lands at (7, 0, 0).
  const Mat4 t = glm::translate(Mat4(1.f), position) * glm::mat4_cast(rotation) * glm::scale(Mat4(1.f), scale);
  return add(*part, t, color);
}

MeshPtr Builder::build() const {
  // Works on a copy, so parts can be added after a build.
  Mesh m = mesh_;
  m.recomputeBounds();
  return std::make_shared<const Mesh>(std::move(m));
}

}  // namespace ew::meshes
