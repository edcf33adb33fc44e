/*
 * Checks immediate-mode GUI drawing and clicks, then font measuring, layout and decoding. In the
 * GUI tests a touch is injected and a frame is run, in which the engine calls onGui on the user
 * component; the button's return value feeds a click count, and the label and button end up as
 * commands in the UI system's draw list. The font tests need no engine and compare sizes and quads
 * with values worked out from the text and its box.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/render/Font.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace ew;

namespace {

// Calls Gui::button every frame and counts the frames it returned true.
class GuiUser : public Component {
 public:
  // Covers x 100 to 300 and y 100 to 140, so touches at (150, 120) and (160, 120) are inside and
  // (600, 600) is outside.
  Rect rect{100, 100, 200, 40};
  int clicks = 0;
  void onGui() override {
    Gui* gui = Gui::of(engine());
    gui->label({0, 0, 100, 20}, "score");
    if (gui->button(rect, "Play")) ++clicks;
  }
};

// The engine is declared first because the other systems take it in their constructors; members
// are destroyed in reverse order, so it also outlives them.
struct GuiFixture : ::testing::Test {
  Engine engine;
  Input input{engine};
  UiSystem ui{engine};
  Gui gui{engine};
  GuiUser* user = nullptr;
  void SetUp() override {
    engine.openEmptyScene();
    user = &engine.create("user").add<GuiUser>();
  }
  // The touch id is fixed at 0, so two calls in a row with down set are one finger moving, not two
  // presses.
  void touch(Vec2 p, bool down) {
    input.injectTouch(0, p, down);
    engine.runFrame();
  }
};

}  // namespace

TEST_F(GuiFixture, ButtonIsTrueOnlyInTheFrameOfAReleaseInside) {
  touch({150, 120}, true);
  EXPECT_EQ(user->clicks, 0);
  touch({160, 120}, true);  // still held
  EXPECT_EQ(user->clicks, 0);
  touch({160, 120}, false);
  EXPECT_EQ(user->clicks, 1);
  engine.runFrames(3);
  EXPECT_EQ(user->clicks, 1);
}

TEST_F(GuiFixture, ReleaseOutsideOrPressElsewhereIsNoClick) {
  touch({150, 120}, true);
  touch({600, 600}, true);
  touch({600, 600}, false);  // released outside
  // The release above ended the first gesture, so this is a new press that starts off the button.
  touch({600, 600}, true);
  touch({150, 120}, true);
  touch({150, 120}, false);  // pressed outside, released inside
  EXPECT_EQ(user->clicks, 0);
}

// The GUI user is created before the canvas, yet the widget's text must come first: the order does
// not follow creation.
TEST_F(GuiFixture, CommandsReachTheUiDrawListAfterTheWidgets) {
  SceneObject& canvas = engine.create("canvas");
  canvas.add<Canvas>();
  canvas.addChild("t").add<Text>().text = "widget";
  engine.runFrame();
  const auto& cmds = ui.drawList().commands();
  ASSERT_EQ(cmds.size(), 4u);  // widget text, GUI label, GUI button rect and caption
  EXPECT_EQ(cmds[0].text, "widget");
  EXPECT_EQ(cmds[1].text, "score");
  EXPECT_EQ(cmds[3].text, "Play");
  EXPECT_EQ(gui.screenSize(), Vec2(1280, 720));
}

TEST_F(GuiFixture, StaleGuiCommandsAreNotDrawnAgain) {
  engine.runFrame();
  EXPECT_EQ(ui.drawList().commands().size(), 3u);
  // With onGui no longer called, an empty list shows that the three commands of the frame before
  // were dropped.
  user->setEnabled(false);
  engine.runFrame();
  EXPECT_TRUE(ui.drawList().commands().empty());
}

// --- font -------------------------------------------------------------------------------------

TEST(Font, MeasuresAndLaysOutText) {
  const Font& f = Font::get();
  if (!f.loaded()) GTEST_SKIP() << "DejaVu fonts are not installed";
  const Vec2 one = f.measure("Race", 20.f);
  const Vec2 two = f.measure("Race", 40.f);
  EXPECT_GT(one.x, 20.f);
  EXPECT_NEAR(two.x, 2.f * one.x, 1e-3f);
  EXPECT_NEAR(f.measure("Race\nRace", 20.f).y, 2.f * one.y, 1e-3f);
  EXPECT_GT(Font::get(true).measure("Race", 20.f).x, one.x);  // bold is wider
  EXPECT_EQ(f.measure("", 20.f), Vec2(0.f));

  const Rect box{100, 100, 400, 100};
  auto quads = f.layout("Race", 20.f, box, TextAlign::MiddleCenter);
  ASSERT_EQ(quads.size(), 4u);
  const float left = quads.front().rect.x, right = quads.back().rect.x + quads.back().rect.w;
  // The box centre is 100 + 400 / 2 = 300; the slack is there because glyph quads need not fill
  // their advance widths evenly.
  EXPECT_NEAR((left + right) / 2.f, 300.f, 3.f);
  for (const GlyphQuad& q : quads) {
    EXPECT_GT(q.rect.y, 100.f);
    EXPECT_LT(q.rect.y + q.rect.h, 200.f);
    EXPECT_LT(q.uv0.x, q.uv1.x);
  }
  auto right_aligned = f.layout("Race", 20.f, box, TextAlign::UpperRight);
  EXPECT_NEAR(right_aligned.back().rect.x + right_aligned.back().rect.w, 500.f, 3.f);
  EXPECT_EQ(f.layout("a b", 20.f, box, TextAlign::UpperLeft).size(), 2u);  // a space has no quad
}

TEST(Font, MissingFileLogsAndMeasuresFixedWidth) {
  LogCapture cap;
  const Font f("/nonexistent/font.ttf");
  EXPECT_FALSE(f.loaded());
  EXPECT_TRUE(cap.contains("Font file missing"));
  // Without a face, a character counts as 6 wide at size 10, so four give 24.
  EXPECT_FLOAT_EQ(f.measure("abcd", 10.f).x, 4 * 6.f);
  EXPECT_TRUE(f.layout("abcd", 10.f, {0, 0, 100, 20}, TextAlign::UpperLeft).empty());
}

TEST(Font, Utf8DecodesAndSurvivesMalformedBytes) {
  // The literal is split because a hex escape takes in all hex digits that follow it, and 'a' is
  // one.
  const std::string s = "\xC3\xA9" "a\xFF\xE2\x82";  // é, a, a stray byte, a cut sequence
  std::vector<uint32_t> cps;
  // nextCodepoint moves i itself, so the loop ends only if malformed bytes advance it too. FF, E2
  // and 82 give one '?' each, making five code points from six bytes.
  for (size_t i = 0; i < s.size();) cps.push_back(nextCodepoint(s, i));
  EXPECT_EQ(cps, (std::vector<uint32_t>{0xE9, 'a', '?', '?', '?'}));
}

TEST_F(GuiFixture, AfterGuiAppendsTheFrameToTheOutputList) {
  DrawList overlay;
  overlay.rect({0, 0, 1, 1}, Vec4(1.f));  // something the renderer drew earlier
  ui.setOutput(&overlay);
  engine.runFrame();
  // The earlier rectangle plus label, button rectangle and caption make 4; the label at index 1
  // shows that the GUI was appended after it.
  ASSERT_EQ(overlay.commands().size(), 4u);
  EXPECT_EQ(overlay.commands()[1].text, "score");
}
