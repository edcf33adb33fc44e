// Draws small scenes through SDL's offscreen video driver (EGL, software GL) and checks coarse
// facts of the image. Skips when no GL 3.3 core context can be created on this machine.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/window/Window.h"

using namespace ew;

namespace {

// Opens a hidden-display window and a renderer for each test. GTEST_SKIP or a failed ASSERT in
// SetUp keeps the test body from running, so the bodies may use window and renderer without null
// checks.
class OffscreenRender : public ::testing::Test {
 protected:
  static constexpr int kW = 160, kH = 120;

  void SetUp() override {
    // SDL reads this variable when its video subsystem starts, so it must be set before the window
    // opens. The final 1 replaces a value that is already there.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window = Window::open("render test", kW, kH, {false, false, true}, &error);
    // This also returns from SetUp, so the line below never dereferences a null window.
    if (!window) GTEST_SKIP() << "no GL 3.3 core context: " << error;
    renderer = std::make_unique<Renderer>(engine, *window);
    ASSERT_TRUE(renderer->ok());
    engine.openEmptyScene("Render");
  }

  // Leaves the rotation alone, so a camera looks along +z and objects with a larger z are in front
  // of it.
  Camera& addCamera(const Vec3& at) {
    SceneObject& o = engine.create("Camera");
    o.transform().setPosition(at);
    return o.add<Camera>();
  }

  SceneObject& addBox(const Vec3& at, const Vec4& color, const MeshPtr& mesh) {
    SceneObject& o = engine.create("Box");
    o.transform().setPosition(at);
    Material m;
    m.color = color;
    o.add<MeshRenderer>(mesh, m);
    return o;
  }

  // Draws one frame, writes it as a PNG and reads the PNG back.
  std::shared_ptr<Texture> shoot(const std::string& name) {
    engine.runFrame();
    const std::string path = (std::filesystem::temp_directory_path() / ("emberwing-" + name + ".png")).string();
    EXPECT_TRUE(renderer->writeScreenshot(path));
    std::string error;
    auto image = loadTexture(path, &error);
    EXPECT_TRUE(image) << error;
    return image;
  }

  // Members are destroyed in reverse order: the renderer goes first, while the window and the
  // engine it was built with still exist.
  Engine engine;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(OffscreenRender, SkyBoxAndOverlayRectLandWhereExpected) {
  Environment& env = engine.create("Environment").add<Environment>();
  env.sunDirection = glm::normalize(Vec3(0.2f, 0.4f, -1.f));  // behind the camera: the box's front is lit
  addCamera({0.f, 0.f, 0.f});
  // A side of 2 centred at z = 10 puts the front face at z = 9. With 60 degrees of vertical view
  // it reaches about 1 / 9 / 0.577 * 60 = 11 pixels from the image centre, so the centre pixel
  // sampled below lies well inside it.
  addBox({0.f, 0.f, 10.f}, {0.9f, 0.1f, 0.1f, 1.f}, meshes::box(Vec3(2.f)));
  // Overlay commands queue up until a frame draws them, so this comes before shoot(). The
  // rectangle covers x 10 to 40 and y 80 to 100, and (25, 90) is its middle.
  renderer->overlay().rect({10.f, 80.f, 30.f, 20.f}, {0.f, 1.f, 0.f, 1.f});
  auto image = shoot("scene");
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, kW);
  ASSERT_EQ(image->height, kH);

  const Vec4 top = image->pixel(kW / 2, 1);  // 30 degrees up: the sky's upper gradient
  EXPECT_GT(top.z, top.x + 0.1f) << "sky top " << top.x << " " << top.y << " " << top.z;
  // The comparison is relative because the pixel is a blend of the sky's colours and equals none
  // of them exactly.
  EXPECT_LT(glm::distance(Vec3(top), env.sky.top), glm::distance(Vec3(top), env.sky.bottom));

  const Vec4 box = image->pixel(kW / 2, kH / 2);
  // Lighting scales the box's colour, so only a clear lead of red over green and blue is asked
  // for, not 0.9 and 0.1 themselves.
  EXPECT_GT(box.x, 0.5f);
  EXPECT_LT(box.y, box.x - 0.3f);
  EXPECT_LT(box.z, box.x - 0.3f);

  const Vec4 rect = image->pixel(25, 90);
  EXPECT_NEAR(rect.y, 1.f, 0.02f);
  EXPECT_LT(rect.x, 0.05f);
  EXPECT_TRUE(renderer->overlay().commands().empty()) << "the 2D layer is cleared after the frame";
}

TEST_F(OffscreenRender, ObjectsSharingAMeshAreDrawnInOneInstancedCall) {
  engine.create("Environment").add<Environment>();
  addCamera({0.f, 0.f, -30.f});
  const MeshPtr cube = meshes::box(Vec3(1.f)), ball = meshes::sphere(0.5f);
  // Eight columns (x from -4 to 3) by five rows (y from -2 to 2). Odd i takes the cube and even i
  // the ball, so there are 20 of each, interleaved in creation order.
  for (int i = 0; i < 40; ++i) addBox({float(i % 8) - 4.f, float(i / 8) - 2.f, 0.f}, Vec4(1.f), i % 2 ? cube : ball);
  addBox({0.f, 0.f, -100.f}, Vec4(1.f), cube);  // behind the camera
  engine.runFrame();
  const Renderer::Stats s = renderer->stats();
  EXPECT_EQ(s.instances, 40);
  EXPECT_EQ(s.culled, 1);
  EXPECT_EQ(s.drawCalls, 3);  // one per shared mesh and the sky; no overlay this frame
  ASSERT_TRUE(ball->lowDetail);  // a few pixels wide at this distance: the balls use their coarse copy
  // The culled cube adds nothing here, and neither does the sky, although the sky does count as a
  // draw call.
  EXPECT_EQ(s.triangles, int(20 * cube->triangleCount() + 20 * ball->lowDetail->triangleCount()));
}

TEST_F(OffscreenRender, TextAndParticlesLightUpTheirPixels) {
  addCamera({0.f, 0.f, 0.f}).background = {0.f, 0.f, 0.f, 1.f};  // no Environment: a black clear
  ParticleEmitter& fire = engine.create("Fire").add<ParticleEmitter>();
  fire.object().transform().setPosition({-2.f, 0.f, 8.f});
  // With the steady emission off, the burst below is the only source and the count of 5 at the end
  // is exact.
  fire.emitting = false;
  // Without speed the particles stay at the emitter and overlap, so their light adds up at one
  // known spot. Equal start and end values keep size and colour the same at any age.
  fire.speed = 0.f;
  fire.startSize = fire.endSize = 2.f;
  fire.startColor = fire.endColor = {1.f, 0.5f, 0.1f, 1.f};
  fire.lifetime = 10.f;
  fire.burst(5);
  // The box spans x 90 to 149 and y 10 to 39, the same pixels the loop below scans.
  renderer->overlay().text({90.f, 10.f, 60.f, 30.f}, "Ember", 20.f, Vec4(1.f), TextAlign::MiddleCenter);
  auto image = shoot("text");
  ASSERT_TRUE(image);
  int lit = 0;
  for (int y = 10; y < 40; ++y)
    for (int x = 90; x < 150; ++x) lit += image->pixel(x, y).x > 0.5f;
  EXPECT_GT(lit, 40) << "text pixels";
  EXPECT_EQ(image->pixel(90, 12).x, 0.f) << "text is centred, the corner stays clear";
  // The emitter sits left of centre at 8 units: its additive glow is orange there, black far right.
  const Vec4 glow = image->pixel(kW / 2 - int(2.f / 8.f / 0.577f * kH / 2), kH / 2);
  EXPECT_GT(glow.x, 0.3f);
  EXPECT_GT(glow.x, glow.z + 0.2f);
  EXPECT_EQ(image->pixel(kW - 5, kH - 5).x, 0.f);
  EXPECT_EQ(renderer->stats().particles, 5);
}

TEST_F(OffscreenRender, ALaterCameraWithoutClearDrawsOverItsViewportOnly) {
  Camera& main = addCamera({0.f, 0.f, 0.f});
  main.background = {0.f, 0.f, 1.f, 1.f};  // no Environment: plain clears
  // The inset camera and its box stand 100 units to the side, outside the main camera's view, so
  // yellow can only come from the inset.
  Camera& inset = addCamera({100.f, 0.f, 0.f});
  // The higher depth draws later. Drawn first, the inset would be wiped by the main camera's clear
  // of the whole image.
  inset.depth = 1;
  inset.clearColor = false;
  // Viewports are fractions measured from the top left: this one covers x 80 to 159 and y 0 to 59,
  // with its centre at (120, 30).
  inset.viewport = {0.5f, 0.f, 0.5f, 0.5f};  // the top-right quarter
  Material unlit;
  // Without lighting the material's colour reaches the image unchanged, which allows the exact
  // comparison below.
  unlit.unlit = true;
  unlit.color = {1.f, 1.f, 0.f, 1.f};
  SceneObject& box = addBox({100.f, 0.f, 5.f}, Vec4(1.f), meshes::box(Vec3(1.f)));
  box.get<MeshRenderer>()->material = unlit;
  auto image = shoot("inset");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixel(kW * 3 / 4, kH / 4), Vec4(1.f, 1.f, 0.f, 1.f)) << "the inset's box, centred in its quarter";
  EXPECT_EQ(image->pixel(kW / 4, kH / 4), Vec4(0.f, 0.f, 1.f, 1.f)) << "the main camera's clear";
  EXPECT_EQ(image->pixel(kW * 3 / 4, kH * 3 / 4), Vec4(0.f, 0.f, 1.f, 1.f)) << "below the inset";
  EXPECT_EQ(renderer->stats().cameras, 2);
}

TEST_F(OffscreenRender, DebugOverlayShowsItsFiguresInTheTopRightCorner) {
  addCamera({0.f, 0.f, 0.f}).background = {0.f, 0.f, 0.f, 1.f};
  // Counts pixels with a strong green channel in the right half of the top 40 rows. The background
  // is black, so whatever is counted was drawn over it.
  auto countBright = [](const Texture& image) {
    int n = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = kW / 2; x < kW; ++x) n += image.pixel(x, y).y > 0.5f;
    return n;
  };
  // The shot without the overlay gives the baseline: its zero shows that the pixels counted later
  // come from the F3 toggle.
  auto plain = shoot("plain");
  ASSERT_TRUE(plain);
  EXPECT_EQ(countBright(*plain), 0);
  // The event is built by hand and passed straight to the renderer, so no keyboard or SDL event
  // queue is involved. A true result means the renderer used the key.
  SDL_Event f3{};
  f3.type = SDL_KEYDOWN;
  f3.key.keysym.sym = SDLK_F3;
  EXPECT_TRUE(renderer->handleEvent(f3));
  EXPECT_TRUE(renderer->debugOverlay());
  auto withOverlay = shoot("debug");
  ASSERT_TRUE(withOverlay);
  EXPECT_GT(countBright(*withOverlay), 30);
}

TEST(Window, AnUnusableVideoDriverGivesNullAndAReason) {
  // Video stays started once a window has opened in this process; ctest runs each test alone.
  if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already started in this process";
  const char* before = std::getenv("SDL_VIDEODRIVER");
  // Copied before setenv, because changing the environment may invalidate the pointer that getenv
  // returned.
  const std::string saved = before ? before : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  std::string error;
  auto window = Window::open("nowhere", 64, 64, &error);
  // The variable is restored before the checks, so whatever they find, later code in this process
  // does not inherit the unusable driver.
  if (saved.empty()) unsetenv("SDL_VIDEODRIVER"); else setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  EXPECT_EQ(window, nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_NE(std::string(Window::headlessHelp()).find("SDL_VIDEODRIVER=offscreen"), std::string::npos);
}

TEST_F(OffscreenRender, ScreenshotBeforeAnyFrameFails) {
  // SetUp has opened the window and the renderer, but no runFrame has been called, so false here
  // is about the missing frame and not a missing context.
  EXPECT_FALSE(renderer->writeScreenshot((std::filesystem::temp_directory_path() / "emberwing-none.png").string()));
}

}  // namespace
