// Facts of the procedural mesh toolkit: sizes, normals, winding, closed surfaces, the builder.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "engine/log/Log.h"
#include "engine/render/MeshBuilder.h"

using namespace ew;

namespace {

constexpr float kPi = 3.14159265f;

// Signed volume (divergence theorem): positive when every face winds outward.
float signedVolume(const Mesh& m) {
  // Each triangle forms a tetrahedron with the origin whose signed volume is a · (b × c) / 6. On a
  // closed surface the parts outside the solid cancel, so the origin may lie anywhere; on an open
  // one the sum means nothing.
  float v = 0.f;
  for (size_t i = 0; i < m.indices.size(); i += 3)
    v += glm::dot(m.vertices[m.indices[i]].position,
                  glm::cross(m.vertices[m.indices[i + 1]].position, m.vertices[m.indices[i + 2]].position));
  return v / 6.f;
}

// Each directed edge between welded positions, counted: a closed, consistently wound surface
// uses every edge once in each direction.
bool closedAndConsistent(const Mesh& m, std::string* why) {
  // Rounding to thousandths of a unit welds vertices that share a place but differ in normal, such
  // as the three at each corner of a box. Without it every hard edge would look like a hole.
  auto key = [&](uint32_t i) {
    const Vec3 p = m.vertices[i].position * 1000.f;
    return std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
  };
  std::map<std::pair<decltype(key(0)), decltype(key(0))>, int> edges;
  for (size_t i = 0; i < m.indices.size(); i += 3)
    for (int k = 0; k < 3; ++k) ++edges[{key(m.indices[i + k]), key(m.indices[i + (k + 1) % 3])}];
  for (const auto& [e, n] : edges) {
    auto back = edges.find({e.second, e.first});
    // Neighbours wound the same way run along their shared edge in opposite directions. A count of
    // two one way means a flipped or doubled triangle, and a missing reverse means a hole. Using
    // find keeps the map unchanged while it is being walked.
    if (n != 1 || back == edges.end() || back->second != 1) {
      *why = "an edge is used " + std::to_string(n) + " times one way and " +
             std::to_string(back == edges.end() ? 0 : back->second) + " the other";
      return false;
    }
  }
  return true;
}

// The order matters: indices are checked against the vertex count before the winding loop uses
// them to read vertices. A failed ASSERT leaves only this function, so the calling test carries
// on.
void expectWellFormed(const Mesh& m) {
  ASSERT_FALSE(m.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  for (const Vertex& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
  for (size_t i = 0; i < m.indices.size(); i += 3) {  // winding agrees with the vertex normals
    const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
    // The three normals are summed because smooth shading tilts each one away from the face. The
    // strict comparison also rejects triangles without area, whose cross product is zero.
    ASSERT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal + b.normal + c.normal), 0.f) << "triangle " << i / 3;
  }
}

struct PrimitiveCase {
  const char* name;
  std::function<MeshPtr()> make;
  Vec3 min, max;
  float volume;  // of the ideal solid; facets make the mesh slightly smaller
  // False skips the edge and volume checks, which make no sense for a surface without an inside,
  // such as the plane.
  bool closed = true;
};

// Test names and failures print the case's name, not its bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitives, AreWellFormedClosedAndSizedAsAsked) {
  const PrimitiveCase& c = GetParam();
  const MeshPtr m = c.make();
  ASSERT_TRUE(m);
  expectWellFormed(*m);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(m->bounds.min[k], c.min[k], 1e-4f) << "axis " << k;
    EXPECT_NEAR(m->bounds.max[k], c.max[k], 1e-4f) << "axis " << k;
  }
  if (!c.closed) return;
  std::string why;
  EXPECT_TRUE(closedAndConsistent(*m, &why)) << why;
  const float v = signedVolume(*m);
  // Flat facets cut inside the curve, so some loss is allowed: a 32-sided cylinder keeps about
  // 99.4% of the ideal volume. The upper bound leaves room for rounding only.
  EXPECT_GT(v, 0.9f * c.volume);
  EXPECT_LE(v, 1.0001f * c.volume);
}

const std::vector<Vec2> kArch = {{-3, 0}, {3, 0}, {3, 4}, {1, 4}, {1, 2}, {-1, 2}, {-1, 4}, {-3, 4}};  // a wall with a gap

// The capsule's height includes its caps, so its straight part is 3 - 2 × 0.5 = 2 long. The
// clockwise outline is a 2 by 2 square listed backwards with its first point repeated at the end;
// extrude has to cope with both and still give 4 × 3 = 12, facing outward.
INSTANTIATE_TEST_SUITE_P(
    Meshes, Primitives,
    ::testing::Values(
        PrimitiveCase{"box", [] { return meshes::box({2, 4, 6}); }, {-1, -2, -3}, {1, 2, 3}, 48.f},
        PrimitiveCase{"sphere", [] { return meshes::sphere(1.5f, 24, 16); }, {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}, 4.f / 3.f * kPi * 3.375f},
        PrimitiveCase{"cylinder", [] { return meshes::cylinder(1.f, 3.f, 32); }, {-1, -1.5f, -1}, {1, 1.5f, 1}, kPi * 3.f},
        PrimitiveCase{"cone", [] { return meshes::cone(1.f, 2.f, 32); }, {-1, 0, -1}, {1, 2, 1}, kPi * 2.f / 3.f},
        PrimitiveCase{"torus", [] { return meshes::torus(3.f, 0.5f, 48, 16); }, {-3.5f, -3.5f, -0.5f}, {3.5f, 3.5f, 0.5f}, 2.f * kPi * kPi * 3.f * 0.25f},
        PrimitiveCase{"capsule", [] { return meshes::capsule(0.5f, 3.f, 32); }, {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f},
                      kPi * 0.25f * 2.f + 4.f / 3.f * kPi * 0.125f},
        PrimitiveCase{"plane", [] { return meshes::plane({4, 6}, 3); }, {-2, 0, -3}, {2, 0, 3}, 0.f, false},
        PrimitiveCase{"extrudedArch", [] { return meshes::extrude(kArch, 1.f); }, {-3, 0, -0.5f}, {3, 4, 0.5f}, 20.f},
        PrimitiveCase{"extrudedClockwise", [] { return meshes::extrude({{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}}, 3.f); }, {0, 0, -1.5f}, {2, 2, 1.5f}, 12.f}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(MeshToolkit, PrimitiveCountsFollowTheirSegments) {
  // Each of the six faces needs four vertices of its own to have a flat normal, hence 24 and not
  // 8.
  EXPECT_EQ(meshes::box(Vec3(1.f))->vertices.size(), 24u);
  EXPECT_EQ(meshes::box(Vec3(1.f))->triangleCount(), 12u);
  // A full grid would give 16 × 12 × 2 = 384 triangles; the rings at the two poles have one per
  // segment instead of two, which leaves 352.
  EXPECT_EQ(meshes::sphere(1.f, 16, 12)->triangleCount(), 16u * 12u * 2u - 2u * 16u);  // poles are fans
  EXPECT_EQ(meshes::torus(2.f, 0.5f, 24, 12)->triangleCount(), 24u * 12u * 2u);
  EXPECT_EQ(meshes::cylinder(1.f, 1.f, 10)->triangleCount(), 10u * 2u + 10u * 2u);
  EXPECT_EQ(meshes::plane({1, 1}, 4)->triangleCount(), 32u);
}

TEST(MeshToolkit, TheSamePrimitiveAskedTwiceIsOneSharedMesh) {
  const MeshPtr a = meshes::box({1, 2, 3}), b = meshes::box({1, 2, 3});
  EXPECT_EQ(a, b) << "so objects made from it batch together";
  EXPECT_NE(a, meshes::box({1, 2, 4}));
  // Both calls pass the same numbers, so only the kind of shape can tell them apart.
  EXPECT_NE(meshes::cylinder(1.f, 2.f), meshes::cone(1.f, 2.f)) << "kinds never mix";
  EXPECT_EQ(meshes::torus(5.f, 1.f, 20, 6), meshes::torus(5.f, 1.f, 20, 6));
  EXPECT_NE(meshes::torus(5.f, 1.f, 20, 6), meshes::torus(5.f, 1.f, 20, 8));
}

TEST(MeshToolkit, RoundPrimitivesCarryACoarserWellFormedCopy) {
  for (const MeshPtr& m : {meshes::sphere(2.f, 16, 12), meshes::cylinder(1.f, 3.f, 16), meshes::cone(1.f, 2.f, 16), meshes::torus(5.f, 1.f, 24, 12),
                           meshes::capsule(0.5f, 2.f, 16)}) {
    ASSERT_TRUE(m->lowDetail);
    expectWellFormed(*m->lowDetail);
    // The copy may have about half the triangles, with a little slack for small counts: a sphere
    // of 352 needs a copy below (352 + 8) / 2 = 180.
    EXPECT_LT(m->lowDetail->triangleCount() * 2, m->triangleCount() + 8);
    EXPECT_LT(glm::distance(m->lowDetail->bounds.max, m->bounds.max), 0.3f * m->bounds.radius());
    // There is one coarser level and no chain of them.
    EXPECT_FALSE(m->lowDetail->lowDetail);
  }
  EXPECT_FALSE(meshes::box(Vec3(1.f))->lowDetail) << "nothing coarser than a box";
  EXPECT_FALSE(meshes::cylinder(1.f, 1.f, 8)->lowDetail) << "already coarse";
}

TEST(MeshToolkit, TriangulationCoversAConcaveOutlineExactly) {
  const std::vector<uint32_t> tris = meshes::triangulate(kArch);
  // An outline of n points splits into n - 2 triangles, so the 8 points here give 6 triangles and
  // 18 indices.
  ASSERT_EQ(tris.size(), (kArch.size() - 2) * 3);
  float area = 0.f;
  for (size_t i = 0; i < tris.size(); i += 3) {
    const Vec2 a = kArch[tris[i]], b = kArch[tris[i + 1]], c = kArch[tris[i + 2]];
    // Twice the signed area of the triangle, positive when its corners run counter-clockwise.
    const float twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    EXPECT_GT(twice, 0.f) << "counter-clockwise";
    area += twice * 0.5f;
  }
  EXPECT_NEAR(area, 20.f, 1e-4f);  // 6x4 minus the 2x2 gap
}

TEST(MeshToolkit, ExtrudeOfADegenerateOutlineIsEmptyAndSaysWhy) {
  const std::vector<std::vector<Vec2>> bad = {{}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}};
  for (const auto& outline : bad) {
    // A new capture for each outline makes every one of them log its own message.
    LogCapture capture;
    const MeshPtr m = meshes::extrude(outline, 1.f);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->empty());
    EXPECT_TRUE(capture.contains("Extruded outline")) << outline.size() << " points";
  }
}

TEST(MeshToolkit, BuilderMergesPartsWithTheirTransformsAndColours) {
  const MeshPtr cube = meshes::box(Vec3(1.f));
  meshes::Builder b;
  b.add(cube, {0, 0, 0}, Quat(1, 0, 0, 0), Vec3(1.f), {1, 0, 0, 1});
  b.add(cube, {5, 0, 0}, angleAxis(90.f, kUp), {2.f, 1.f, 1.f}, {0, 0, 1, 1});
  const MeshPtr m = b.build();
  expectWellFormed(*m);
  // Parts are appended in the order they were added, 24 vertices each, so vertex 24 is the first
  // of the second cube.
  ASSERT_EQ(m->vertices.size(), 48u);
  EXPECT_EQ(m->vertices[0].color, Vec4(1, 0, 0, 1));
  EXPECT_EQ(m->vertices[24].color, Vec4(0, 0, 1, 1));
  // The second cube is 2 wide along its own x, turned to lie along world z.
  EXPECT_NEAR(m->bounds.max.x, 5.5f, 1e-4f);
  EXPECT_NEAR(m->bounds.max.z, 1.f, 1e-4f);
  EXPECT_NEAR(m->bounds.min.x, -0.5f, 1e-4f);
  EXPECT_NEAR(signedVolume(*m), 1.f + 2.f, 1e-3f);
}

TEST(MeshToolkit, MirroredPartsStillFaceOutward) {
  meshes::Builder b;
  // A negative scale on one axis reverses the winding, so the builder has to turn the triangles
  // back or the volume would come out negative.
  b.add(meshes::extrude({{0, 0}, {3, 0.5f}, {0, 1}}, 0.2f), {0, 0, 0}, Quat(1, 0, 0, 0), {-1.f, 1.f, 1.f});  // a left wing from a right one
  const MeshPtr wing = b.build();
  expectWellFormed(*wing);
  EXPECT_GT(signedVolume(*wing), 0.f);
  EXPECT_NEAR(wing->bounds.min.x, -3.f, 1e-4f);
}

}  // namespace
