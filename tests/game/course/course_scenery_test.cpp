// What a built course shows around its colliders: curtains that read as forbidden, a finish gate,
// rocks that rest on something, land beyond the walls; and none of it touches the race.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "course/CourseBuilder.h"
#include "course/CourseScenery.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SurfaceTextures.h"
#include "scene_walk.h"

using namespace emberwing;
using ew::Vec3;

namespace {

// Starts inside out, with min above max, so the first corner folded in replaces both ends. An
// object without a mesh keeps this inverted box, and comparisons against it see 1e30 as min and
// -1e30 as max.
struct Box {
  Vec3 min{1e30f}, max{-1e30f};
};

// Encloses the eight transformed corners of the mesh's local bounds, so a rotated object gets an
// axis-aligned box that may be roomier than the mesh itself. Tests that demand the box stay within
// limits are therefore strict for tilted pieces.
Box worldBox(const ew::SceneObject& o) {
  const ew::MeshRenderer* r = o.get<ew::MeshRenderer>();
  Box b;
  if (!r || !r->mesh) return b;
  const ew::Bounds& m = r->mesh->bounds;
  const ew::Mat4& t = o.transform().localToWorld();
  // The three low bits of i pick max or min per axis: i = 5 (binary 101) gives max.x, min.y,
  // max.z.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{i & 1 ? m.max.x : m.min.x, i & 2 ? m.max.y : m.min.y, i & 4 ? m.max.z : m.min.z};
    const Vec3 w = Vec3(t * ew::Vec4(corner, 1.f));
    b.min = glm::min(b.min, w);
    b.max = glm::max(b.max, w);
  }
  return b;
}

using emberwing::test::visit;

class BuiltCourse : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const CourseLoadResult r = loadCourseFile(courseAssetPath("course" + std::to_string(GetParam())));
    // A fatal failure here makes gtest skip the test body, so the tests can use course, layout and
    // scenery without checking them again.
    ASSERT_TRUE(r) << r.error;
    course = *r.course;
    layout = &engine.create("Layout");
    buildCourse(*layout, course);
    scenery = layout->findChild("Scenery");
    ASSERT_NE(scenery, nullptr);
  }
  // Looks at direct children of one scenery group and matches the start of their names. A missing
  // group gives an empty list rather than a failure, so callers have to assert the count they
  // expect.
  std::vector<const ew::SceneObject*> named(const char* group, const std::string& prefix) const {
    std::vector<const ew::SceneObject*> out;
    if (const ew::SceneObject* g = scenery->findChild(group))
      for (const auto& c : g->children())
        if (c->name().rfind(prefix, 0) == 0) out.push_back(c.get());
    return out;
  }
  ew::Engine engine;
  CourseLayout course;
  ew::SceneObject* layout = nullptr;
  ew::SceneObject* scenery = nullptr;
};

}  // namespace

TEST(CourseScenery, CurtainsGlowSeeThroughAndFlowAndTheCeilingIsFainter) {
  const CoursePalette palette;
  const ew::Material curtain = curtainMaterial(palette, false), ceiling = curtainMaterial(palette, true);
  for (const ew::Material* m : {&curtain, &ceiling}) {
    EXPECT_TRUE(m->transparent());
    EXPECT_GT(m->emission.x + m->emission.y + m->emission.z, 0.f);
    EXPECT_NE(m->uvScroll, ew::Vec2(0.f)) << "energy flows";
    EXPECT_EQ(m->mainTexture, ew::surfaceTexture(ew::Surface::Energy)) << "banded, not a flat box";
    EXPECT_GT(m->worldUvScale, 0.f);
  }
  // color.w is the opacity, and the ceiling has to stay under half of an ordinary curtain's.
  EXPECT_LT(ceiling.color.w, curtain.color.w * 0.5f) << "the sky must still read through the storm ceiling";
}

TEST_P(BuiltCourse, EveryCurtainIsDrawnAsEnergyAndOnlyTheCeilingAsAVeil) {
  const ew::SceneObject* curtains = layout->findChild("Curtains");
  ASSERT_NE(curtains, nullptr);
  // Child i is paired with course.curtains[i] below, so equal counts are asserted before indexing;
  // the builder has to keep the layout's order.
  ASSERT_EQ(curtains->children().size(), course.curtains.size());
  int veils = 0;
  for (size_t i = 0; i < course.curtains.size(); ++i) {
    const ew::MeshRenderer* r = curtains->child(i)->get<ew::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->material.mainTexture, ew::surfaceTexture(ew::Surface::Energy));
    // Opacity under 0.3 marks a veil; the bool adds 0 or 1 to the count. The next check ties the
    // same threshold to isStormCeiling, so changing curtain opacities across 0.3 breaks both.
    veils += r->material.color.w < 0.3f;
    EXPECT_EQ(r->material.color.w < 0.3f, isStormCeiling(course, course.curtains[i])) << i;
  }
  EXPECT_EQ(veils, 1);
}

TEST_P(BuiltCourse, EveryCurtainButTheCeilingHangsInAFrameOfFourRodsInsideItsBox) {
  size_t framed = 0;
  for (size_t i = 0; i < course.curtains.size(); ++i) {
    const CourseBox& c = course.curtains[i];
    // The trailing underscore keeps the prefix for curtain 1 from also collecting the rods of
    // curtains 10 to 19.
    const auto rods = named("CurtainFrames", "Frame" + std::to_string(i) + "_");
    if (isStormCeiling(course, c)) {
      EXPECT_TRUE(rods.empty()) << i;
      continue;
    }
    ++framed;
    ASSERT_EQ(rods.size(), 4u) << i;
    for (const ew::SceneObject* r : rods) {
      const Box b = worldBox(*r);
      // Each axis is held to centre plus or minus half the size, with 0.01 of slack for rounding:
      // a curtain centred at 300 and 100 wide allows 249.99 to 350.01.
      for (int a = 0; a < 3; ++a) {
        EXPECT_GE(b.min[a], c.center[a] - c.size[a] / 2 - 0.01f) << i << " " << r->name() << " axis " << a;
        EXPECT_LE(b.max[a], c.center[a] + c.size[a] / 2 + 0.01f) << i << " " << r->name() << " axis " << a;
      }
    }
  }
  // Guards against a course whose curtains are all ceilings, where the loop would pass without
  // checking a rod.
  EXPECT_GT(framed, 0u);
}

TEST_P(BuiltCourse, TheFinishGateHasAPostEitherSideAndItsBannerClearsTheLine) {
  const auto posts = named("FinishGate", "Post");
  ASSERT_EQ(posts.size(), 2u);
  const CourseBox& f = course.finish;
  // Heights are compared with the racing line at the gate's own z, as the line may climb or dip
  // along the course.
  const float lineY = racingLineAt(course, f.center.z).y;
  bool left = false, right = false;
  for (const ew::SceneObject* p : posts) {
    const Box b = worldBox(*p);
    EXPECT_GE(b.min.x, f.center.x - f.size.x / 2 - 1.f);
    EXPECT_LE(b.max.x, f.center.x + f.size.x / 2 + 1.f);
    EXPECT_NEAR((b.min.z + b.max.z) / 2, f.center.z, f.size.z / 2);
    EXPECT_NEAR(b.min.y, course.bounds.floor, 1.f) << "posts stand on the floor";
    EXPECT_GT(b.max.y, lineY + 100.f);
    // Uses the post's inner face on each side, so the whole post has to stand over 300 units from
    // the line. The flags gather over both posts, so their order in the group doesn't matter.
    left |= b.max.x < racingLineAt(course, f.center.z).x - 300.f;
    right |= b.min.x > racingLineAt(course, f.center.z).x + 300.f;
  }
  EXPECT_TRUE(left && right) << "one post either side of where the dragons cross";
  const auto banner = named("FinishGate", "Banner");
  ASSERT_EQ(banner.size(), 1u);
  EXPECT_GT(worldBox(*banner[0]).min.y, lineY + 100.f) << "the banner hangs above the racing line";
}

TEST_P(BuiltCourse, EveryRockRestsOnAColumnOrHangsOverAConeClearOfTheLine) {
  const auto supports = named("RockSupports", "Support");
  size_t rocks = 0;
  for (size_t i = 0; i < course.obstacles.size(); ++i) {
    const ObstacleDef& o = course.obstacles[i];
    if (o.shape != ObstacleShape::Rock) continue;
    ++rocks;
    const ew::SceneObject* s = nullptr;
    // Compares whole names because the "Support" prefix gathers all of them, and a prefix test for
    // rock 1 would also accept Support10. The number is the index in course.obstacles, not a count
    // of rocks.
    for (const ew::SceneObject* c : supports)
      if (c->name() == "Support" + std::to_string(i)) s = c;
    ASSERT_NE(s, nullptr) << "rock " << i << " floats with nothing under it";
    const Box b = worldBox(*s);
    const float bottom = o.position.y - o.radius;
    EXPECT_GT(b.max.y, bottom) << "the support reaches into rock " << i;
    EXPECT_LT(b.min.y, bottom) << "and shows below it";
    const bool grounded = b.min.y <= course.bounds.floor + 1.f;
    // Checks the choice both ways: a rock whose gap to the floor is under kGroundedGap radii needs
    // a support reaching the floor, and a higher one must not have it. With the floor at 0, a rock
    // at y 300 with radius 50 has its bottom at 250, so it is grounded only if 250 is less than
    // kGroundedGap times 50.
    EXPECT_EQ(grounded, bottom - course.bounds.floor < kGroundedGap * o.radius) << i;
    const Vec3 line = racingLineAt(course, o.position.z);
    // Clamping the line's point into the box gives the closest point of the box, or the point
    // itself when it lies inside, which makes the distance 0 and fails the check.
    const Vec3 nearest = glm::clamp(line, b.min, b.max);
    EXPECT_GT(glm::length(line - nearest), 20.f) << "the support of rock " << i << " reaches across the racing line";
  }
  // Each rock has found its own support above, so equal counts mean no support stands without a
  // rock.
  EXPECT_EQ(supports.size(), rocks);
}

TEST_P(BuiltCourse, RidgesRiseAboveBothWallsAlongTheWholeCourse) {
  const auto ridges = named("Ridges", "Ridge");
  ASSERT_FALSE(ridges.empty());
  const CourseBox v = courseVolume(course);
  const float wallTop = course.bounds.top + kCeilingDepth;
  // Samples every 2000 units from the near end, so a gap between ridges shorter than that can fall
  // between two samples.
  for (float z = v.center.z - v.size.z / 2; z <= v.center.z + v.size.z / 2; z += 2000.f) {
    bool left = false, right = false;
    for (const ew::SceneObject* r : ridges) {
      const Box b = worldBox(*r);
      // A ridge counts at this z only if its box spans it and its top is at least 1000 units over
      // the wall top. It must then lie wholly outside the bounds on one side to count for that
      // side.
      if (z < b.min.z || z > b.max.z || b.max.y < wallTop + 1000.f) continue;
      left |= b.max.x < course.bounds.xMin;
      right |= b.min.x > course.bounds.xMax;
    }
    EXPECT_TRUE(left && right) << "no land beyond the walls at z " << z;
  }
}

TEST_P(BuiltCourse, SceneryOnlyDraws) {
  visit(*scenery, [](const ew::SceneObject& o) {
    EXPECT_EQ(o.tag(), "Untagged") << o.name() << " would take part in the race";
    // A mesh object may hold just its renderer and a plain group object nothing, so adding a
    // collider or a behaviour to any scenery object fails here.
    EXPECT_EQ(o.components().size(), o.get<ew::MeshRenderer>() ? 1u : 0u) << o.name() << " holds more than a mesh";
  });
}

// The values are the numbers SetUp puts in the file name, so 14 loads course14 and the test name
// ends in course14.
INSTANTIATE_TEST_SUITE_P(Courses, BuiltCourse, ::testing::Values(1, 4, 5, 14),
                         [](const auto& caseInfo) { return "course" + std::to_string(caseInfo.param); });
