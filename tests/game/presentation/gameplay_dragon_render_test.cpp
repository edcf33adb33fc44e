// The four dragon models rendered offscreen: each covers a dragon-sized part of the picture in its
// own colours. Skips when no GL context can be created. Set EMBERWING_SHOT_DIR to keep the PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"
#include "frame_shot.h"
#include "presentation/DragonModel.h"

namespace emberwing {
namespace {

using test::Shot;

// Draws a dragon offscreen, reads the pixels back and judges them against a picture of the same
// view with no dragon in it. The fixture opens a window and puts a renderer on it. render() opens
// a new scene for each picture and returns its own copy of the pixels, so a background stays
// usable after later renders. The helpers reduce a pair of pictures to coverage, mean colour or
// height, and both pictures must share one eye and one size for that to mean anything.
class DragonRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the window opens, since SDL reads it when video starts; the final 0 keeps a
    // driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window = ew::Window::open("dragons", 640, 480, &error);
    if (!window) GTEST_SKIP() << "no GL context: " << error;
    renderer = std::make_unique<ew::Renderer>(engine, *window);
    if (!renderer->ok()) GTEST_SKIP() << "renderer could not start";
    renderer->setMultisampling(0);
  }
  void TearDown() override {
    // The renderer was built on the window, so it goes first. After a skip either pointer may be
    // null, and reset() accepts that.
    renderer.reset();
    window.reset();
  }

  // Dragon `number` (0: none) seen from `eye`; the picture of the last frame.
  Shot render(int number, const ew::Vec3& eye, float beat, const std::string& shotName = "") {
    ew::Scene& s = engine.openEmptyScene("Dragons");
    auto& env = s.create("Env").add<ew::Environment>();
    env.fog = false;
    ew::SceneObject& holder = s.create("Dragon");
    ew::SceneObject* model = number ? &buildDragonModel(holder, number) : nullptr;
    ew::SceneObject& cam = s.create("Cam");
    cam.add<ew::Camera>().fieldOfView = 50.f;
    cam.transform().setPosition(eye);
    cam.transform().lookAt({0.f, 0.f, 0.f});
    engine.runFrame();
    // The pose is moved on between the two frames, so the second frame, the one read back, shows
    // the dragon at `beat`.
    if (model) model->get<ew::Animator>()->advance(beat);
    engine.runFrame();
    Shot shot;
    EXPECT_TRUE(renderer->readLastFrame(shot.rgba, shot.w, shot.h));
    if (const char* dir = std::getenv("EMBERWING_SHOT_DIR"))
      renderer->writeScreenshot(std::string(dir) + "/dragon" + std::to_string(number) + "_" +
                                (shotName.empty() ? std::to_string(int(eye.x)) : shotName) + ".png");
    return shot;
  }

  ew::Engine engine;
  std::unique_ptr<ew::Window> window;
  std::unique_ptr<ew::Renderer> renderer;
};

// The pixels where the picture differs from the empty background: the dragon's silhouette.
struct Silhouette {
  float coverage = 0.f;
  ew::Vec3 meanColor{0.f};
};

Silhouette silhouette(const Shot& s, const Shot& background) {
  Silhouette out;
  int hits = 0, all = 0;
  for (int y = 0; y < s.h; y += 2)
    for (int x = 0; x < s.w; x += 2, ++all) {
      const ew::Vec3 c = s.at(x, y);
      // A distance of 0.08 is about 20 of 255 levels in a single channel; smaller differences
      // count as background.
      if (glm::length(c - background.at(x, y)) < 0.08f) continue;
      ++hits;
      out.meanColor += c;
    }
  // Counts are of sampled pixels: a 640 by 480 picture gives 320 * 240 = 76800 samples, so 4%
  // coverage is 3072 of them.
  out.coverage = float(hits) / float(std::max(all, 1));
  if (hits) out.meanColor /= float(hits);
  return out;
}

TEST_F(DragonRender, EachDragonFillsThePictureInItsOwnColours) {
  const ew::Vec3 sideEye{-11.f, 5.f, 9.f}, topEye{0.f, 16.f, -4.f};
  const Shot sideBackground = render(0, sideEye, 0.f), topBackground = render(0, topEye, 0.f);
  std::vector<ew::Vec3> colours;
  for (int n = 1; n <= kDragonCount; ++n) {
    const Silhouette side = silhouette(render(n, sideEye, 0.25f), sideBackground);
    const Silhouette top = silhouette(render(n, topEye, 0.6f), topBackground);
    EXPECT_GT(side.coverage, 0.04f) << dragonLook(n).name << " side view";
    EXPECT_LT(side.coverage, 0.6f) << dragonLook(n).name << " side view";
    // From above the spread wings make the silhouette wide.
    EXPECT_GT(top.coverage, 0.06f) << dragonLook(n).name << " top view";
    colours.push_back(side.meanColor);
  }
  // Each pair is compared once; index 0 holds dragon 1, hence the + 1 in the messages.
  for (size_t a = 0; a < colours.size(); ++a)
    for (size_t b = a + 1; b < colours.size(); ++b)
      EXPECT_GT(glm::length(colours[a] - colours[b]), 0.08f) << dragonLook(int(a) + 1).name << " vs " << dragonLook(int(b) + 1).name;
}

// How many rows of the picture the silhouette spans.
int silhouetteRows(const Shot& s, const Shot& background) {
  // These starting values leave bottom below top when nothing differs, which gives 0 rows. A
  // silhouette from row 100 to row 139 gives 40.
  int top = s.h, bottom = -1;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; x += 2)
      if (glm::length(s.at(x, y) - background.at(x, y)) >= 0.08f) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        break;
      }
  return bottom >= top ? bottom - top + 1 : 0;
}

TEST_F(DragonRender, SeenFromBehindTheWingsSweepUpAndDownThroughABeat) {
  const ew::Vec3 behind{0.f, 2.f, -16.f};
  const Shot background = render(0, behind, 0.f);
  int lo = 1 << 30, hi = 0;
  for (int i = 0; i < 6; ++i) {
    // The six pictures share eye.x, so each passes its own shot name to keep its PNG from
    // replacing the last.
    const int rows = silhouetteRows(render(1, behind, float(i) / 6.f, "beat" + std::to_string(i)), background);
    lo = std::min(lo, rows);
    hi = std::max(hi, rows);
  }
  // Checked as well as the ratio, because with lo at 0 any visible frame would pass the line
  // below.
  EXPECT_GT(lo, 10) << "the dragon is in the picture";
  EXPECT_GT(float(hi), float(lo) * 1.4f) << "raised wings stand well above level ones";
}

}  // namespace
}  // namespace emberwing
