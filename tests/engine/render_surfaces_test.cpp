// Procedural surfaces: seamless when repeated, the same every run, and each kind its own look.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SurfaceTextures.h"

using namespace ew;

namespace {

// A plain average of the colour channels, without alpha, so a seam that shows only in transparency
// would not be noticed.
float lum(const Texture& t, int x, int y) {
  const Vec4 p = t.pixel(x, y);
  return (p.x + p.y + p.z) / 3.f;
}

// The largest step between neighbouring pixels inside the image, and across its wrap-around edges.
std::pair<float, float> steps(const Texture& t) {
  float inside = 0.f, across = 0.f;
  for (int i = 0; i < t.height; ++i) {
    for (int x = 1; x < t.width; ++x) inside = std::max(inside, std::abs(lum(t, x, i) - lum(t, x - 1, i)));
    across = std::max(across, std::abs(lum(t, 0, i) - lum(t, t.width - 1, i)));
    // Here i is a column, while above it is a row. The texture has to be square for this one loop
    // to cover both pairs of edges.
    across = std::max(across, std::abs(lum(t, i, 0) - lum(t, i, t.height - 1)));
  }
  return {inside, across};
}

// The tests below loop over this list, so a new surface kind is covered only once it is added
// here.
const Surface kAll[] = {Surface::Rock, Surface::Strata, Surface::Sand, Surface::Ice, Surface::Lava, Surface::Moss, Surface::Clouds};

}  // namespace

TEST(Surfaces, RepeatWithoutSeamsAndAreMadeOnce) {
  for (Surface s : kAll) {
    SCOPED_TRACE(int(s));
    const auto t = surfaceTexture(s);
    ASSERT_TRUE(t && t->valid());
    EXPECT_TRUE(t->repeat);
    const auto [inside, across] = steps(*t);
    // The limit follows the texture's own contrast: with a largest inner step of 0.1, the edges
    // may differ by 0.17. The constant keeps very smooth textures from failing on rounding.
    EXPECT_LE(across, inside * 1.5f + 0.02f) << "a seam where the texture repeats";
    // Compares pointers, not pixels: a second request must hand out the same texture object.
    EXPECT_EQ(surfaceTexture(s), t);  // shared, not made again
  }
}

TEST(Surfaces, KindsLookDifferent) {
  for (Surface a : kAll)
    for (Surface b : kAll) {
      // Takes each unordered pair once, 21 for the seven kinds, and skips comparing a kind with
      // itself.
      if (a >= b) continue;
      const auto ta = surfaceTexture(a), tb = surfaceTexture(b);
      double diff = 0.0;
      // Both textures are indexed with the size of the first, so all kinds must have the same
      // dimensions. The sum is divided below into a mean difference per channel byte.
      for (size_t i = 0; i < ta->rgba.size(); ++i) diff += std::abs(int(ta->rgba[i]) - int(tb->rgba[i]));
      EXPECT_GT(diff / double(ta->rgba.size()), 4.0) << int(a) << " and " << int(b);
    }
}

TEST(Surfaces, WorldLaidTexturesBatchApartFromMeshLaidOnes) {
  RenderQueue queue;
  // The view looks from the origin along +z, so the cubes at z = 10 to 13 are in front of it and
  // none is culled.
  const CullView view = CullView::make(glm::perspective(1.f, 1.f, 0.1f, 1000.f) * glm::lookAt(Vec3(0.f), Vec3(0, 0, 1), Vec3(0, 1, 0)), Vec3(0.f));
  const MeshPtr cube = meshes::box(Vec3(1.f));
  Material meshLaid;
  meshLaid.mainTexture = surfaceTexture(Surface::Rock);
  Material worldLaid = meshLaid;
  // The texture stays the same, so the scale is the one difference that can split the batches.
  worldLaid.worldUvScale = 0.01f;
  // The two materials alternate as they are added; ending with two batches rather than four shows
  // that build() groups them.
  for (int i = 0; i < 4; ++i) queue.add(cube, i % 2 ? worldLaid : meshLaid, glm::translate(Mat4(1.f), Vec3(0.f, 0.f, 10.f + float(i))), view);
  queue.build();
  ASSERT_EQ(queue.batches().size(), 2u);
  EXPECT_EQ(queue.batches()[0].count + queue.batches()[1].count, 4u);
  EXPECT_NE(queue.batches()[0].worldUvScale, queue.batches()[1].worldUvScale);
}

TEST(BlobShadowTest, LiesOnTheGroundBelowAndFadesWithHeight) {
  Engine engine;
  SceneObject& dragon = engine.create("Dragon");
  auto& shadow = dragon.add<BlobShadow>();
  shadow.groundHeight = 10.f;
  dragon.transform().setPosition({5.f, 110.f, -7.f});
  engine.runFrame();
  // The disc is a separate object, named after its owner with "Shadow" appended. It is looked up
  // after a frame has run, since the component needs one to place it.
  SceneObject* disc = engine.findByName("DragonShadow");
  ASSERT_NE(disc, nullptr);
  EXPECT_NEAR(disc->transform().position().x, 5.f, 1e-4);
  EXPECT_NEAR(disc->transform().position().z, -7.f, 1e-4);
  EXPECT_NEAR(disc->transform().position().y, 10.f, 0.5f);
  // Alpha carries the strength of the shadow. It is read first at 100 units above the ground and
  // then at 390, which must still be below fadeHeight for the second value to be above zero.
  const float low = disc->get<MeshRenderer>()->material.color.w;
  dragon.transform().setPosition({5.f, 400.f, -7.f});
  engine.runFrame();
  const float high = disc->get<MeshRenderer>()->material.color.w;
  EXPECT_GT(low, high);
  EXPECT_GT(high, 0.f);
  dragon.transform().setPosition({5.f, 10.f + shadow.fadeHeight + 1.f, -7.f});
  engine.runFrame();
  EXPECT_FALSE(disc->get<MeshRenderer>()->enabled());  // too high to cast anything
  dragon.setActive(false);
  // At 10 units above the ground the height alone would allow a shadow, so it is the inactive
  // owner that keeps the disc hidden.
  dragon.transform().setPosition({5.f, 20.f, -7.f});
  engine.runFrame();
  EXPECT_FALSE(disc->get<MeshRenderer>()->enabled());  // no shadow for an object that is away
  engine.destroy(dragon);
  // The disc is not a part the test destroys itself; it has to be gone once the frame after its
  // owner's destruction has run.
  engine.runFrame();
  EXPECT_EQ(engine.findByName("DragonShadow"), nullptr);
}
