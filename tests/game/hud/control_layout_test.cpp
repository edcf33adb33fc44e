// The touch controls as the player sets them up: scaled about their corner, mirrored for the
// left hand with a label and its count still reading left to right.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "hud/ControlLayout.h"

namespace emberwing::test {
namespace {

// The canvas belongs to the engine, so the fixture keeps only a pointer to it, filled anew for
// each test.
struct LayoutFixture : ::testing::Test {
  ew::Engine engine;
  ew::SceneObject* canvas = nullptr;
  void SetUp() override {
    engine.openEmptyScene();
    canvas = &engine.create("Canvas");
    canvas->add<ew::Canvas>();
  }
  // Position is measured from the anchor to the same corner of the widget: anchor {1, 1} with
  // {-30, -30} puts the bottom right corner 30 units in from both edges.
  template <class W>
  W& at(const char* name, ew::Vec2 anchor, ew::Vec2 pos, ew::Vec2 size) {
    return ew::addWidget<W>(*canvas, name, anchor, pos, size);
  }
};

TEST_F(LayoutFixture, LeftHandedMirrorsEachControlAndKeepsAGroupInReadingOrder) {
  auto& stick = at<ew::Widget>("Stick", {0.f, 1.f}, {36.f, -36.f}, {170.f, 170.f});
  auto& fire = at<ew::Widget>("Fire", {1.f, 1.f}, {-30.f, -30.f}, {120.f, 120.f});
  auto& label = at<ew::Text>("BoostLabel", {1.f, 1.f}, {-212.f, -222.f}, {120.f, 36.f});
  auto& count = at<ew::Text>("Count", {1.f, 1.f}, {-160.f, -222.f}, {52.f, 36.f});
  // Each inner list is mirrored as one block. Label and count span 948 to 1120, which mirrors to
  // 160 to 332; the label keeps its place at the left, 160, and the count follows at 160 + 120 =
  // 280.
  arrangeFlightControls({{&stick}, {&fire}, {&label, &count}}, 1.f, true);
  const float w = 1280.f;  // the headless screen
  EXPECT_NEAR(stick.screenRect().x + stick.screenRect().w, w - 36.f, 0.5f) << "the stick moves to the right corner";
  EXPECT_NEAR(fire.screenRect().x, 30.f, 0.5f) << "the fire button to the left one";
  EXPECT_LT(label.screenRect().x, count.screenRect().x) << "BOOST × still comes before its count";
  EXPECT_NEAR(label.screenRect().x, 160.f, 0.5f);
  EXPECT_NEAR(count.screenRect().x, 280.f, 0.5f);
  EXPECT_FLOAT_EQ(stick.screenRect().y, 720.f - 36.f - 170.f) << "heights stay";
}

TEST_F(LayoutFixture, SizeScalesAboutTheCornerAndTheLabels) {
  auto& fire = at<ew::Widget>("Fire", {1.f, 1.f}, {-30.f, -30.f}, {120.f, 120.f});
  auto& label = at<ew::Text>("BoostLabel", {1.f, 1.f}, {-212.f, -222.f}, {120.f, 36.f});
  label.fontSize = 26.f;
  arrangeFlightControls({{&fire}, {&label}}, 1.5f, false);
  const ew::Rect r = fire.screenRect();
  // At 1.5 the size goes from 120 to 180 and the gap to the screen's edges from 30 to 45, so the
  // button grows away from its corner. The font follows, 26 to 39.
  EXPECT_NEAR(r.w, 180.f, 0.01f);
  EXPECT_NEAR(r.x + r.w, 1280.f - 45.f, 0.5f);
  EXPECT_NEAR(r.y + r.h, 720.f - 45.f, 0.5f);
  EXPECT_FLOAT_EQ(label.fontSize, 39.f);
}

}  // namespace
}  // namespace emberwing::test
