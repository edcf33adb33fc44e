// Batching and culling of mesh objects, headless.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"

using namespace ew;

namespace {

// Member order matters: the camera needs the engine, and cull takes its planes from the camera
// while the fixture is built. Moving the camera in a test would not change cull, but its fields
// can be set before build().
struct QueueFixture : ::testing::Test {
  Engine engine;
  Camera& cam = engine.create("Camera").add<Camera>();
  MeshPtr cube = meshes::box(Vec3(1.f)), ball = meshes::sphere(0.5f);
  std::shared_ptr<Texture> checker = makeCheckerTexture(8, 2, Vec4(1.f), Vec4(0.f, 0.f, 0.f, 1.f));
  RenderQueue queue;
  CullView cull = CullView::make(cam.viewProjection(16.f / 9.f), Vec3(0.f));

  MeshRenderer& place(const Vec3& at, MeshPtr mesh, Material m = {}) {
    SceneObject& o = engine.create("Thing");
    o.transform().setPosition(at);
    return o.add<MeshRenderer>(std::move(mesh), std::move(m));
  }
  // Collects the live renderers and fills the queue afresh, so a call never mixes with the results
  // of an earlier one. The queue has to be built before its batches and instances are read.
  void build() {
    std::vector<MeshRenderer*> live;
    engine.forEach<MeshRenderer>([&](MeshRenderer& r) {
      // Disabled components and those on inactive objects are dropped here, before the queue sees
      // them, so they do not add to its culled count.
      if (r.live()) live.push_back(&r);
    });
    queue.clear();
    queue.addAll(live, cull);
    queue.build();
  }
};

TEST_F(QueueFixture, ObjectsSharingMeshTextureAndShadingFormOneBatch) {
  // Forty columns, ten rows and five layers from z = 50 to 90, all in view. Every third object is
  // a ball, so the two meshes arrive interleaved and have to be grouped by the queue.
  for (int i = 0; i < 2000; ++i) place({float(i % 40) - 20.f, float(i / 40 % 10), 50.f + float(i / 400) * 10.f}, i % 3 ? cube : ball);
  build();
  ASSERT_EQ(queue.batches().size(), 2u);
  EXPECT_EQ(queue.instances().size(), 2000u);
  uint32_t total = 0;
  for (const Batch& b : queue.batches()) {
    // Each batch starts where the one before ended: the batches cover the instance array without
    // gaps or overlap.
    EXPECT_EQ(b.first, total);
    total += b.count;
  }
  EXPECT_EQ(total, 2000u);
}

TEST_F(QueueFixture, TexturesAndUnlitBreakBatchesAndInstancesKeepTheirColours) {
  Material red;
  red.color = {1, 0, 0, 1};
  Material textured = red;
  textured.mainTexture = checker;
  Material glowing = red;
  glowing.unlit = true;
  place({0, 0, 10}, cube, red);
  place({1, 0, 10}, cube, textured);
  place({2, 0, 10}, cube, glowing);
  MeshRenderer& blue = place({3, 0, 10}, cube, red);
  blue.material.color = {0, 0, 1, 1};  // this object's own material: the others keep red
  build();
  // Colour is stored per instance and does not split a batch, so the red and the blue plain cubes
  // share one. The texture and the unlit flag each force a batch of their own.
  ASSERT_EQ(queue.batches().size(), 3u);
  int reds = 0, blues = 0;
  for (const InstanceData& d : queue.instances()) reds += d.color == Vec4(1, 0, 0, 1), blues += d.color == Vec4(0, 0, 1, 1);
  EXPECT_EQ(reds, 3);
  EXPECT_EQ(blues, 1);
}

TEST_F(QueueFixture, OutOfViewDisabledAndMeshlessObjectsAreLeftOut) {
  place({0, 0, 10}, cube);
  place({0, 0, -10}, cube);      // behind
  place({500, 0, 10}, cube);     // far to the right
  place({0, 0, 6000}, cube);     // past the far plane
  place({0, 0, 10}, nullptr);    // nothing to draw
  place({0, 0, 10}, cube).setEnabled(false);
  place({0, 0, 10}, cube).object().setActive(false);
  SceneObject& big = place({0, 0, -3}, cube).object();  // behind, but large enough to reach into view
  // Scaled to a side of 10 around z = -3, the cube spans z from -8 to 2 and so reaches in front of
  // the camera.
  big.transform().setLocalScale(Vec3(10.f));
  build();
  EXPECT_EQ(queue.instances().size(), 2u);
  // Counts the three that failed the view test: behind, far right and past the far plane. The
  // object without a mesh is left out without being counted.
  EXPECT_EQ(queue.culled(), 3u);
}

TEST_F(QueueFixture, ObjectsLostInTheFogOrTooSmallToSeeAreLeftOut) {
  cull.fogEnd = 100.f;
  cull.minAngularRadius = 0.001f;
  Material noFog;
  noFog.fog = false;
  place({0, 0, 50}, cube);
  // A cube of side 1 has a bounding radius of about 0.87, so its nearest point lies at 99.6, short
  // of the fog's end at 100.
  place({0, 0, 100.5f}, cube);  // its near side is still inside the fog range
  place({0, 0, 200}, cube);     // wholly past the fog's end
  place({0, 0, 200}, cube, noFog);  // a landmark that ignores fog
  // 0.87 / 1000 is 0.00087, under the limit of 0.001. The landmark at 200 has 0.0043 and stays.
  place({0, 0, 1000}, cube, noFog); // under a thousandth of a radian: a speck
  build();
  EXPECT_EQ(queue.instances().size(), 3u);
  EXPECT_EQ(queue.culled(), 2u);
}

TEST_F(QueueFixture, ObjectsThatLookSmallUseTheLowDetailMesh) {
  cull.lowDetailAngularRadius = 0.05f;  // radius under a twentieth of the distance
  ASSERT_TRUE(ball->lowDetail);
  place({0, 0, 5}, ball);    // radius 0.5 at 5: a tenth
  place({0, 0, 50}, ball);   // a hundredth
  place({0, 0, 50}, cube);   // no coarser copy: drawn as it is
  build();
  // The coarse copy is a mesh of its own, so the near ball and the far ball cannot share a batch.
  // The cube makes the third.
  ASSERT_EQ(queue.batches().size(), 3u);
  int full = 0, low = 0;
  for (const Batch& b : queue.batches()) full += b.mesh == ball, low += b.mesh == ball->lowDetail;
  EXPECT_EQ(full, 1);
  EXPECT_EQ(low, 1);
}

// A long stretch never looks small, but once all of it lies past its mesh's distance it is drawn coarse.
TEST_F(QueueFixture, AMeshWithADetailDistanceIsDrawnCoarseWhollyBeyondIt) {
  Mesh stretch = *meshes::box({2.f, 2.f, 2.f});
  stretch.lowDetail = cube;
  stretch.lowDetailBeyond = 30.f;
  const MeshPtr shared = std::make_shared<const Mesh>(std::move(stretch));
  const float radius = shared->bounds.radius();
  place({0, 0, 30.f + radius - 0.5f}, shared);  // its near side still inside
  place({0, 0, 30.f + radius + 0.5f}, shared);  // wholly beyond
  build();
  int full = 0, low = 0;
  for (const Batch& b : queue.batches()) full += b.mesh == shared, low += b.mesh == cube;
  EXPECT_EQ(full, 1);
  EXPECT_EQ(low, 1);
}

TEST_F(QueueFixture, OpaqueInstancesOfABatchAreNearestFirst) {
  // Placed out of order, so the result cannot simply repeat the order of creation. Drawing near
  // objects first lets the depth test reject hidden pixels behind them.
  for (float z : {30.f, 10.f, 50.f, 20.f}) place({0, 0, z}, cube);
  build();
  ASSERT_EQ(queue.batches().size(), 1u);
  std::vector<float> zs;
  for (const InstanceData& d : queue.instances()) zs.push_back(d.model[3].z);
  EXPECT_EQ(zs, (std::vector<float>{10.f, 20.f, 30.f, 50.f}));
}

TEST_F(QueueFixture, TransparentObjectsComeLastFarthestFirst) {
  Material glass;
  // An alpha below 1 is enough to make a material transparent; no other field is set.
  glass.color = {1, 1, 1, 0.5f};
  place({0, 0, 20}, cube, glass);
  place({0, 0, 40}, cube, glass);
  place({0, 0, 30}, cube);
  place({0, 0, 30}, cube, glass);
  build();
  const auto& b = queue.batches();
  // The three glass cubes share mesh and material but stay in separate batches. Blending needs
  // what lies behind to be drawn already, so the opaque cube comes first and the glass follows
  // from far to near.
  ASSERT_EQ(b.size(), 4u);
  EXPECT_FALSE(b[0].transparent);
  for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(b[i].transparent);
  EXPECT_FLOAT_EQ(queue.instances()[b[1].first].model[3].z, 40.f);
  EXPECT_FLOAT_EQ(queue.instances()[b[2].first].model[3].z, 30.f);
  EXPECT_FLOAT_EQ(queue.instances()[b[3].first].model[3].z, 20.f);
}

TEST(Frustum, SpheresOnThePlanesCount) {
  // Left-handed, looking along +z, with near at 1, far at 100 and depth from -1 to 1. At 90
  // degrees and aspect 1 the side planes are x = z and x = -z.
  const Frustum f = Frustum::fromMatrix(glm::perspectiveLH_NO(glm::radians(90.f), 1.f, 1.f, 100.f));
  EXPECT_TRUE(f.intersectsSphere({0, 0, 50}, 0.1f));
  EXPECT_FALSE(f.intersectsSphere({0, 0, 101}, 0.5f));
  // The sphere reaches back to 99.5 and crosses the far plane, while the one above stops at 100.5.
  EXPECT_TRUE(f.intersectsSphere({0, 0, 101}, 1.5f));
  // The distance to the plane x = z is (60 - 50) / 1.414 = 7.1, more than the radius of 5. For x =
  // 52 it is 1.4, so that sphere reaches in.
  EXPECT_FALSE(f.intersectsSphere({60, 0, 50}, 5.f));  // 45 degrees is the edge: x=50 at z=50
  EXPECT_TRUE(f.intersectsSphere({52, 0, 50}, 5.f));
}

}  // namespace
