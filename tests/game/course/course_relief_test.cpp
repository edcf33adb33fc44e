// The carved stone over the course's colliders: on every layout each drawn point of a solid (and of
// the frames round the walls' openings) lies in the thin shell round the colliders, and wherever a player can look at a collider there is
// drawn stone in front of it (no hole into the void).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "course/CourseBuilder.h"
#include "course/CourseRelief.h"
#include "course/SolidsAlongZ.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "scene_walk.h"

using namespace emberwing;
using ew::Vec3;

namespace {

constexpr float kSlack = 0.05f;  // float rounding on world coordinates some 10^5 from the origin

struct Tri {
  Vec3 a, b, c;
};

// Drawn triangles filed in a grid of cubes, each under every cube its bounds (widened by half a
// ray step) touch, so a ray sampled every kStep finds every triangle it crosses.
class TriangleGrid {
 public:
  static constexpr float kCell = 120.f, kStep = 20.f;

  void add(const Tri& t) {
    const Vec3 lo = glm::min(t.a, glm::min(t.b, t.c)) - Vec3(kStep), hi = glm::max(t.a, glm::max(t.b, t.c)) + Vec3(kStep);
    const uint32_t id = uint32_t(tris_.size());
    tris_.push_back(t);
    for (int x = cell(lo.x); x <= cell(hi.x); ++x)
      for (int y = cell(lo.y); y <= cell(hi.y); ++y)
        for (int z = cell(lo.z); z <= cell(hi.z); ++z) cells_[key(x, y, z)].push_back(id);
  }

  // Distance to the first drawn triangle along the ray within `reach`.
  std::optional<float> cast(const Vec3& from, const Vec3& dir, float reach) const {
    float best = std::numeric_limits<float>::infinity();
    uint64_t last = ~uint64_t(0);
    for (float s = 0.f; s <= reach + kStep && s < best + kStep; s += kStep) {
      const Vec3 p = from + dir * s;
      const uint64_t k = key(cell(p.x), cell(p.y), cell(p.z));
      if (k == last) continue;
      last = k;
      const auto it = cells_.find(k);
      if (it == cells_.end()) continue;
      for (uint32_t id : it->second)
        if (auto t = hit(tris_[id], from, dir); t && *t < best) best = *t;
    }
    if (best <= reach) return best;
    return std::nullopt;
  }

  size_t size() const { return tris_.size(); }

 private:
  static int cell(float v) { return int(std::floor(v / kCell)); }
  static uint64_t key(int x, int y, int z) {
    return (uint64_t(uint32_t(x + (1 << 20))) << 42) ^ (uint64_t(uint32_t(y + (1 << 20))) << 21) ^ uint64_t(uint32_t(z + (1 << 20)));
  }
  // Both sides count: a face seen from behind would still hide the void (and be a fault the
  // renderer's culling shows, which the outward normals of the carving rule out).
  static std::optional<float> hit(const Tri& t, const Vec3& o, const Vec3& d) {
    const Vec3 e1 = t.b - t.a, e2 = t.c - t.a, p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    if (std::fabs(det) < 1e-9f) return std::nullopt;
    const float inv = 1.f / det;
    const Vec3 s = o - t.a;
    const float u = glm::dot(s, p) * inv;
    if (u < -1e-4f || u > 1.0001f) return std::nullopt;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < -1e-4f || u + v > 1.0001f) return std::nullopt;
    const float dist = glm::dot(e2, q) * inv;
    if (dist < 0.f) return std::nullopt;
    return dist;
  }

  std::vector<Tri> tris_;
  std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
};

using emberwing::test::visit;

class CarvedCourse : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const CourseLoadResult r = loadCourseFile(courseAssetPath("course" + std::to_string(GetParam())));
    ASSERT_TRUE(r) << r.error;
    course = *r.course;
    solids = courseSolids(course);
    alongZ = SolidsAlongZ(solids);
    ew::SceneObject& layout = engine.create("Layout");
    buildCourse(layout, course);
    const ew::SceneObject* obstacles = layout.findChild("Obstacles");
    const ew::SceneObject* scenery = layout.findChild("Scenery");
    ASSERT_TRUE(obstacles && scenery);
    faces = scenery->findChild("CanyonFaces");
    const ew::SceneObject* frames = scenery->findChild("GapFrames");
    ASSERT_TRUE(faces && frames);
    for (const ew::SceneObject* root : {obstacles, faces, frames}) visit(*root, [&](const ew::SceneObject& o) {
        if (const ew::MeshRenderer* m = o.get<ew::MeshRenderer>(); m && m->mesh) drawn.push_back({&o, m->mesh});
      });
  }

  // Signed distance to the colliders (negative inside one).
  float depthOf(const Vec3& p) const {
    alongZ.near(p.z - 1.f, p.z + 1.f, scratch);
    float d = std::numeric_limits<float>::infinity();
    for (uint32_t i : scratch) d = std::min(d, distanceTo(solids[i], p));
    return d;
  }
  // How far a point is from the nearest collider's surface, inside or out. Where solids overlap, a
  // point on one may lie deep in the other, hidden: what counts is that it lies near a surface.
  float offSurface(const Vec3& p) const {
    alongZ.near(p.z - 1.f, p.z + 1.f, scratch);
    float d = std::numeric_limits<float>::infinity();
    for (uint32_t i : scratch) d = std::min(d, std::fabs(distanceTo(solids[i], p)));
    return d;
  }
  // In the shell: outside every collider by kReliefOutset at most, within kReliefInset of one's surface.
  bool inShell(const Vec3& p, float slack) const { return depthOf(p) <= kReliefOutset + slack && offSurface(p) <= kReliefInset + slack; }

  TriangleGrid grid() const {
    TriangleGrid g;
    for (const auto& [o, mesh] : drawn) {
      const ew::Mat4& t = o->transform().localToWorld();
      const auto at = [&](uint32_t i) { return Vec3(t * ew::Vec4(mesh->vertices[i].position, 1.f)); };
      for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) g.add({at(mesh->indices[i]), at(mesh->indices[i + 1]), at(mesh->indices[i + 2])});
    }
    return g;
  }

  // A ray from open air must meet drawn stone before it has gone deeper than the shell into a collider.
  void expectCovered(const TriangleGrid& g, const Vec3& from, const Vec3& dir, float reach, const std::string& where) const {
    if (depthOf(from) <= 0.f) return;
    const std::optional<float> t = g.cast(from, dir, reach);
    ASSERT_TRUE(t.has_value()) << "a hole: nothing drawn " << where;
    const Vec3 hit = from + dir * *t;
    EXPECT_TRUE(inShell(hit, 0.5f)) << "the stone sits too deep " << where << ": met " << *t << " along, " << depthOf(hit) << " from the colliders, "
                                    << offSurface(hit) << " off their surface";
  }

  ew::Engine engine;
  CourseLayout course;
  std::vector<SolidPrimitive> solids;
  SolidsAlongZ alongZ;
  mutable std::vector<uint32_t> scratch;
  const ew::SceneObject* faces = nullptr;
  std::vector<std::pair<const ew::SceneObject*, ew::MeshPtr>> drawn;
};

std::string at(const Vec3& p) {
  return "at (" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ", " + std::to_string(int(p.z)) + ")";
}

}  // namespace

TEST_P(CarvedCourse, EveryDrawnPointOfTheStoneLiesInTheShellRoundTheColliders) {
  size_t checked = 0;
  float deepest = 0.f;
  for (const auto& [o, mesh] : drawn) {
    const ew::Mat4& t = o->transform().localToWorld();
    for (const ew::Mesh* m : {mesh.get(), mesh->lowDetail.get()}) {
      if (!m) continue;
      for (const ew::Vertex& v : m->vertices) {
        const Vec3 w = Vec3(t * ew::Vec4(v.position, 1.f));
        const float d = depthOf(w);
        deepest = std::min(deepest, d);
        ++checked;
        if (!inShell(w, kSlack)) {
          ADD_FAILURE() << o->name() << " has a point " << d << " from the colliders, " << offSurface(w) << " off their surface " << at(w);
          return;
        }
      }
    }
  }
  EXPECT_GT(checked, 10000u);
  EXPECT_LT(deepest, -0.5f * kReliefInset) << "the walls are carved, not flat";
}

TEST_P(CarvedCourse, TheCanyonShowsStoneWhereverTheRacingLineLooksAtIt) {
  const TriangleGrid g = grid();
  const CourseBox v = courseVolume(course);
  const CourseBounds& b = course.bounds;
  const float zMin = v.center.z - v.size.z / 2, zMax = v.center.z + v.size.z / 2;
  std::vector<float> zs;
  for (float z = zMin + 50.f; z < zMax - 50.f; z += 230.f) zs.push_back(z);
  // Where one stretch of the carved canyon meets the next, to the width of a hair.
  for (float z = zMin + kCanyonStretch; z < zMax; z += kCanyonStretch)
    for (float dz : {-0.01f, 0.f, 0.01f}) zs.push_back(z + dz);
  const float across = b.xMax - b.xMin + 2.f * kReliefInset + 10.f;
  for (float z : zs) {
    const Vec3 line = racingLineAt(course, z);
    for (float y : {b.floor + 40.f, line.y, b.top - 40.f}) {
      const Vec3 from{line.x, std::clamp(y, b.floor + 20.f, b.top - 20.f), z};
      for (const Vec3& dir : {Vec3(-1.f, 0.f, 0.f), Vec3(1.f, 0.f, 0.f), glm::normalize(Vec3(-1.f, -0.6f, 0.f)),
                              glm::normalize(Vec3(1.f, -0.6f, 0.f)), Vec3(0.f, -1.f, 0.f), glm::normalize(Vec3(0.3f, -1.f, 0.05f))}) {
        expectCovered(g, from, dir, 3.f * across, at(from) + " looking " + at(dir * 100.f));
        if (HasFatalFailure()) return;
      }
    }
  }
  // And the end walls, from the first start and from past the finish.
  expectCovered(g, {0.f, b.floor + 200.f, zMin + 300.f}, {0.f, 0.f, -1.f}, 400.f, "at the back wall");
  expectCovered(g, {0.f, b.floor + 200.f, zMax - 300.f}, {0.f, 0.f, 1.f}, 400.f, "at the end wall");
}

// From outside each face of an obstacle, straight at it: the ray meets drawn stone before it is
// deeper in the collider than the carving may reach (for a thin piece less than the shell: under
// half its thickness). A ray that never gets that deep only grazes a worn edge and asks nothing.
TEST_P(CarvedCourse, EveryObstacleShowsStoneOnEveryFaceThatCanBeSeen) {
  const TriangleGrid g = grid();
  const float off = kReliefOutset + 4.f;
  size_t rays = 0;
  for (const SolidPrimitive& s : solids) {
    if (s.obstacle < 0) continue;
    const float deep = std::min(kReliefInset, 0.45f * std::min({s.size.x, s.size.y, s.size.z}) * 0.5f) + 0.5f;
    std::vector<std::pair<Vec3, Vec3>> samples;  // a point on the collider, its outward normal
    if (s.kind == SolidPrimitive::Kind::Box) {
      for (int a = 0; a < 3; ++a)
        for (float side : {-1.f, 1.f})
          for (float i = 0.1f; i < 1.f; i += 0.2f)
            for (float j = 0.1f; j < 1.f; j += 0.2f) {
              Vec3 n(0.f), p(0.f);
              n[a] = side;
              p[a] = side * 0.5f;
              p[(a + 1) % 3] = i - 0.5f;
              p[(a + 2) % 3] = j - 0.5f;
              samples.push_back({s.center + p * s.size, n});
            }
    } else if (s.kind == SolidPrimitive::Kind::Cylinder) {
      for (float h = 0.1f; h < 1.f; h += 0.2f)
        for (int k = 0; k < 9; ++k) {
          const Vec3 n{std::cos(0.698f * float(k)), 0.f, std::sin(0.698f * float(k))};
          samples.push_back({s.center + n * s.radius() + Vec3(0.f, (h - 0.5f) * s.size.y, 0.f), n});
        }
      samples.push_back({s.center + Vec3(0.f, s.size.y * 0.5f, 0.f), {0.f, 1.f, 0.f}});
    } else {
      for (int k = 0; k < 14; ++k) {
        const float y = 1.f - 2.f * (float(k) + 0.5f) / 14.f, r = std::sqrt(1.f - y * y), t = 2.4f * float(k);
        const Vec3 n{r * std::cos(t), y, r * std::sin(t)};
        samples.push_back({s.center + n * s.radius(), n});
      }
    }
    for (const auto& [p, n] : samples) {
      const Vec3 from = p + n * off;
      if (depthOf(from) <= 0.f) continue;  // against another solid: no one sees it
      float tooDeep = -1.f;
      for (float t = 0.f; t <= off + deep + 2.f; t += 0.5f)
        if (depthOf(from - n * t) < -deep) {
          tooDeep = t;
          break;
        }
      if (tooDeep < 0.f) continue;
      ++rays;
      const std::optional<float> hit = g.cast(from, -n, tooDeep);
      ASSERT_TRUE(hit.has_value()) << "a hole: nothing drawn before " << deep << " deep on "
                                   << shapeName(course.obstacles[size_t(s.obstacle)].shape) << " " << s.obstacle << " " << at(p);
    }
  }
  EXPECT_GT(rays, 1000u);
}

// Every opening in a wall is framed on both faces, and no frame reaches into an opening.
TEST_P(CarvedCourse, EveryOpeningInAWallIsFramedOnBothFacesAndLeftClear) {
  const ew::SceneObject* frames = faces->parent()->findChild("GapFrames");
  ASSERT_NE(frames, nullptr);
  size_t walls = 0;
  for (size_t i = 0; i < course.obstacles.size(); ++i) {
    const ObstacleDef& o = course.obstacles[i];
    if (o.shape != ObstacleShape::Wall || o.gaps.empty()) continue;
    ++walls;
    const ew::SceneObject* frame = frames->findChild("Frame" + std::to_string(i));
    ASSERT_TRUE(frame && frame->get<ew::MeshRenderer>()) << "wall " << i << " has no frame";
    const ew::Mesh& m = *frame->get<ew::MeshRenderer>()->mesh;
    for (const WallGap& g : o.gaps) {
      bool front = false, back = false;
      for (const ew::Vertex& v : m.vertices) {
        const Vec3 p = v.position;
        EXPECT_FALSE(std::fabs(p.x - g.x) < g.width / 2 - 0.01f && std::fabs(p.y - g.y) < g.height / 2 - 0.01f)
            << "wall " << i << "'s frame reaches into an opening " << at(p);
        const bool beside = std::fabs(p.x - g.x) <= g.width / 2 + 30.f && std::fabs(p.y - g.y) <= g.height / 2 + 30.f;
        front |= beside && p.z < o.position.z - o.thickness / 2;
        back |= beside && p.z > o.position.z + o.thickness / 2;
      }
      EXPECT_TRUE(front && back) << "an opening of wall " << i << " is not framed on both faces";
    }
  }
  EXPECT_GT(walls, 0u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CarvedCourse, ::testing::Range(1, 16), [](const auto& caseInfo) { return "course" + std::to_string(caseInfo.param); });

// The carving is made while a layout is in play and let go when it is put away (the game keeps
// every course's layout built); the colliders are there all along.
TEST(StoneCarver, CarvesTheStoneWhileTheLayoutIsInPlayAndLetsItGoAfter) {
  const CourseLoadResult r = loadCourseFile(courseAssetPath("course1"));
  ASSERT_TRUE(r) << r.error;
  ew::Engine engine;
  ew::SceneObject& layout = engine.create("Layout");
  buildCourse(layout, *r.course);
  const ew::SceneObject* faces = layout.findChild("Scenery")->findChild("CanyonFaces");
  const ew::SceneObject* obstacles = layout.findChild("Obstacles");
  ASSERT_TRUE(faces && obstacles);
  auto drawn = [&] {
    size_t with = 0, without = 0;
    for (const ew::SceneObject* root : {faces, obstacles}) visit(*root, [&](const ew::SceneObject& o) {
        if (const ew::MeshRenderer* m = o.get<ew::MeshRenderer>()) ++(m->mesh ? with : without);
      });
    return std::pair{with, without};
  };
  const auto [carved, left] = drawn();
  EXPECT_GT(carved, 100u);
  EXPECT_EQ(left, 0u) << "a layout in play has all its stone";
  layout.setActive(false);
  size_t rocks = 0;
  for (const ObstacleDef& o : r.course->obstacles) rocks += o.shape == ObstacleShape::Rock;
  EXPECT_EQ(drawn(), std::pair(rocks, carved - rocks)) << "put away, only the rocks (plain lumpy spheres) keep a mesh";
  layout.setActive(true);
  EXPECT_EQ(drawn(), std::pair(carved, size_t(0)));
  size_t colliders = 0;
  visit(*obstacles, [&](const ew::SceneObject& o) { colliders += o.get<ew::Collider>() != nullptr; });
  EXPECT_GT(colliders, 100u);
}

// One box on its own: carved within the shell, the same every time, flat where it meets a neighbour.
TEST(CarvedBox, StaysInItsShellIsTheSameEveryTimeAndLiesFlatAgainstANeighbour) {
  const Vec3 lo{-100.f, 0.f, -60.f}, hi{100.f, 300.f, 60.f};
  const SolidPrimitive box{SolidPrimitive::Kind::Box, (lo + hi) * 0.5f, hi - lo, 0};
  const SolidPrimitive neighbour{SolidPrimitive::Kind::Box, {200.f, 150.f, 0.f}, {200.f, 300.f, 120.f}, 1};
  ReliefRecipe recipe;
  recipe.style = ReliefStyle::Rough;
  recipe.depth = kReliefInset;
  recipe.cell = Vec3(30.f);
  recipe.freedom = [&](const Vec3& p) { return std::clamp(distanceTo(neighbour, p) / 40.f, 0.f, 1.f); };
  const ew::Mesh m = carvedBox(lo, hi, lo, hi, kAllFaces, recipe, box.center);
  const ew::Mesh again = carvedBox(lo, hi, lo, hi, kAllFaces, recipe, box.center);
  ASSERT_EQ(m.vertices.size(), again.vertices.size());
  float deepest = 0.f;
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const Vec3 p = m.vertices[i].position + box.center;
    EXPECT_EQ(m.vertices[i].position, again.vertices[i].position);
    const float d = distanceTo(box, p);
    EXPECT_GE(d, -kReliefInset - kSlack);
    EXPECT_LE(d, kReliefOutset + kSlack);
    deepest = std::min(deepest, d);
    if (std::fabs(p.x - hi.x) < 1e-3f) {
      EXPECT_NEAR(d, 0.f, 1e-3f) << "the face against the neighbour stays on it";
    }
  }
  EXPECT_LT(deepest, -0.5f * kReliefInset);
  // Closed: every edge of a triangle is the edge of another one, the other way round.
  std::map<std::tuple<float, float, float, float, float, float>, int> edges;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    for (int e = 0; e < 3; ++e) {
      const Vec3 a = m.vertices[m.indices[i + size_t(e)]].position, b = m.vertices[m.indices[i + size_t((e + 1) % 3)]].position;
      ++edges[{a.x, a.y, a.z, b.x, b.y, b.z}];
      --edges[{b.x, b.y, b.z, a.x, a.y, a.z}];
    }
  for (const auto& [edge, count] : edges) ASSERT_EQ(count, 0) << "an open edge: the box has a crack";
}
