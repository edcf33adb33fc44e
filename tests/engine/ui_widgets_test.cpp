/*
 * Tests the widgets on a canvas: how touches become callbacks, how anchors and scaling become
 * screen rectangles, and what ends up in the draw list. UiFixture prepares an engine with input, a
 * UiSystem and one canvas; widget() places a control from the canvas's top-left corner and tap()
 * plays a press and a release. Tests then read counters filled by the callbacks, or the draw list.
 * Both the draw list and screenRect() answer from the current widget state, so several tests
 * change a field and check it without running a frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace ew;

namespace {

class Target : public Component {
 public:
  // Filled in call order, so a single comparison checks which bindings ran, with what arguments
  // and in what sequence.
  std::vector<std::string> calls;
  void ping() { calls.push_back("ping"); }
  void go(const std::string& where) { calls.push_back("go " + where); }
  void level(int n) { calls.push_back("level " + std::to_string(n)); }
};

struct UiFixture : ::testing::Test {
  Engine engine;
  Input input{engine};
  UiSystem ui{engine};
  SceneObject* canvasObj = nullptr;

  void SetUp() override {
    engine.openEmptyScene();
    canvasObj = &engine.create("canvas");
    canvasObj->add<Canvas>();
  }
  // W must be a widget type with anchors, a position and a size. With no parent given it goes on
  // the fixture's canvas; a parent may be a plain object below that canvas or another canvas.
  template <class W>
  W& widget(const std::string& name, Rect r, SceneObject* parent = nullptr) {
    W& w = (parent ? parent : canvasObj)->addChild(name).template add<W>();
    w.anchorAt({0, 0});
    w.anchoredPosition = {r.x, r.y};
    w.size = {r.w, r.h};
    return w;
  }
  // The press and the release have a frame each, so the UI sees the finger down before it sees it
  // lifted.
  void tap(Vec2 p) {
    input.injectTouch(0, p, true);
    engine.runFrame();
    input.injectTouch(0, p, false);
    engine.runFrame();
  }
};

}  // namespace

TEST_F(UiFixture, ClickReachesBoundOperationsWithTheirArguments) {
  Target& t = engine.create("target").add<Target>();
  Button& b = widget<Button>("btn", {100, 100, 200, 50});
  // Each bind adds to the button and replaces nothing. Arguments are given here and not at the
  // click, and the three calls run in the order they were bound.
  b.bind(&t, &Target::ping);
  b.bind(&t, &Target::go, std::string("Race"));
  b.bind(&t, &Target::level, 3);
  tap({150, 120});
  EXPECT_EQ(t.calls, (std::vector<std::string>{"ping", "go Race", "level 3"}));
}

TEST_F(UiFixture, AClickNeedsPressAndReleaseInsideTheSameButton) {
  int a = 0, b = 0;
  widget<Button>("a", {0, 0, 100, 100}).onClick = [&] { ++a; };
  widget<Button>("b", {200, 0, 100, 100}).onClick = [&] { ++b; };
  input.injectTouch(0, {50, 50}, true);
  engine.runFrame();
  // Finger 0 is already down, so this moves it. In the end "a" had the press without the release
  // and "b" the release without the press, and neither counts.
  input.injectTouch(0, {250, 50}, true);  // dragged onto b
  engine.runFrame();
  input.injectTouch(0, {250, 50}, false);
  engine.runFrame();
  EXPECT_EQ(a + b, 0);
  tap({250, 50});
  EXPECT_EQ(b, 1);
}

TEST_F(UiFixture, InteractableOffBlocksClicksAndPresses) {
  int clicks = 0, presses = 0;
  Button& b = widget<Button>("btn", {0, 0, 100, 100});
  b.onClick = [&] { ++clicks; };
  b.onPress = [&] { ++presses; };
  b.interactable = false;
  tap({50, 50});
  // A click made from code respects the interactable flag just as a tap does.
  b.click();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(presses, 0);
  b.interactable = true;
  b.click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, WidgetsOnInactiveObjectsIgnoreClicksAndDoNotDraw) {
  int clicks = 0;
  SceneObject& panel = canvasObj->addChild("panel");
  Button& b = widget<Button>("btn", {0, 0, 100, 100}, &panel);
  b.onClick = [&] { ++clicks; };
  b.label = "Go";
  Text& label = widget<Text>("label", {0, 200, 100, 30});
  label.text = "shown";
  // Only the parent is switched off; the button's own object is not touched, yet it must stop
  // drawing, taking taps and answering click(). The text sits outside the panel and so stays as
  // the one command left.
  panel.setActive(false);
  tap({50, 50});
  b.click();
  EXPECT_EQ(clicks, 0);
  const auto& cmds = ui.drawList().commands();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].text, "shown");
  panel.setActive(true);
  tap({50, 50});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui.drawList().commands().size(), 3u);  // button image, its label, the text
}

TEST_F(UiFixture, ADestroyedTargetDoesNothing) {
  Target& t = engine.create("target").add<Target>();
  Button& b = widget<Button>("btn", {0, 0, 100, 100});
  b.bind(&t, &Target::ping);
  int clicks = 0;
  b.onClick = [&] { ++clicks; };
  engine.destroy(t.object());  // missing at once, memory freed at the frame's end
  // The binding to the destroyed target is passed over, while onClick, which is not tied to it,
  // still runs.
  b.click();
  EXPECT_EQ(clicks, 1);
  // Must stay before the next runFrame, as t refers to memory that is freed at the end of that
  // frame.
  EXPECT_TRUE(t.calls.empty());
  engine.runFrame();
  // Clicks again now that the target's memory is gone, so the binding must find out that its
  // target ended without reading it.
  b.click();
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiFixture, TopmostWidgetTakesTheTouch) {
  int under = 0, over = 0;
  widget<Button>("under", {0, 0, 100, 100}).onClick = [&] { ++under; };
  widget<Button>("over", {50, 0, 100, 100}).onClick = [&] { ++over; };
  // The buttons overlap from x = 50 to 100, and the later sibling lies on top there. The second
  // tap, at x = 25, touches only the lower one.
  tap({75, 50});
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
  tap({25, 50});
  EXPECT_EQ(under, 1);
}

TEST_F(UiFixture, HoldButtonIsHeldFromPressToRelease) {
  std::vector<std::string> j;
  HoldButton& h = widget<HoldButton>("speedup", {0, 0, 100, 100});
  h.onPress = [&] { j.push_back("press"); };
  h.onRelease = [&] { j.push_back("release"); };
  input.injectTouch(0, {50, 50}, true);
  engine.runFrame();
  EXPECT_TRUE(h.held());
  input.injectTouch(0, {400, 400}, true);  // sliding off keeps holding
  // Several frames pass with the finger away from the button, yet the journal below holds one
  // press and one release: holding does not repeat the callback.
  engine.runFrames(3);
  EXPECT_TRUE(h.held());
  input.injectTouch(0, {400, 400}, false);
  engine.runFrame();
  EXPECT_FALSE(h.held());
  EXPECT_EQ(j, (std::vector<std::string>{"press", "release"}));
  // Deactivated while held: released at once.
  input.injectTouch(0, {50, 50}, true);
  engine.runFrame();
  ASSERT_TRUE(h.held());
  h.object().setActive(false);
  // No frame has run since setActive, so the release must be sent from within the deactivation
  // itself.
  EXPECT_FALSE(h.held());
  EXPECT_EQ(j.back(), "release");
}

TEST_F(UiFixture, SliderHoldsItsValueInRange) {
  Slider& s = widget<Slider>("volume", {0, 0, 200, 20});
  s.minValue = 0.f;
  s.maxValue = 10.f;
  std::vector<float> changes;
  s.onValueChanged = [&](float v) { changes.push_back(v); };
  struct Case {
    float in, out;
  } cases[] = {{5.f, 5.f}, {-3.f, 0.f}, {42.f, 10.f}, {NAN, 0.f}};
  // The order of the cases matters: each result differs from the one before it (5, 0, 10, 0), so
  // each must report a change. NaN ends at the minimum.
  for (const Case& c : cases) {
    s.setValue(c.in);
    EXPECT_EQ(s.value(), c.out) << c.in;
  }
  EXPECT_EQ(changes, (std::vector<float>{5.f, 0.f, 10.f, 0.f}));
  s.setValue(0.f);
  EXPECT_EQ(changes.size(), 4u);  // no change, no call
  // x = 150 on a slider 200 wide is 0.75 of the way, and 0.75 of the range 0 to 10 is 7.5.
  input.injectTouch(0, {150, 10}, true);
  engine.runFrame();
  EXPECT_FLOAT_EQ(s.value(), 7.5f);
  input.injectTouch(0, {900, 10}, true);  // dragged past the end
  engine.runFrame();
  // The finger is far outside the 200-wide slider but began on it, so the drag goes on and the
  // value stops at the maximum.
  EXPECT_EQ(s.value(), 10.f);
}

TEST_F(UiFixture, AnchorsAndScalingAtTwoScreenSizes) {
  // Pinned to the bottom-right corner, 20 units in; a stretched bar across the top; a child.
  Button& corner = canvasObj->addChild("corner").add<Button>();
  // The button's own bottom-right corner is pinned too, so its left edge lies 20 + 100 = 120 units
  // from the right of the screen. At 1920 x 1200 with scale 1.5 that is x = 1920 - 180 = 1740.
  corner.anchorAt({1, 1});
  corner.anchoredPosition = {-20, -20};
  corner.size = {100, 50};
  Image& bar = canvasObj->addChild("bar").add<Image>();
  bar.anchorMin = {0, 0};
  bar.anchorMax = {1, 0};
  bar.pivot = {0.5f, 0};
  // Where the anchors are apart, size is added to the span between them: across, 1280 - 40 = 1240
  // units. Down, both anchors are 0, so 60 is the plain height.
  bar.size = {-40, 60};  // 20 units of margin each side
  Image& child = bar.object().addChild("child").add<Image>();
  // Centred in the bar and not the canvas: half of the bar's 60 units puts its middle at 30 units
  // from the top, times the scale.
  child.anchorAt({0.5f, 0.5f});
  child.size = {10, 10};
  struct Case {
    Vec2 screen;
    float scale;
  } cases[] = {{{1280, 720}, 1.f}, {{1920, 1200}, 1.5f}};  // 1920/1280 = 1.5 < 1200/720
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.x);
    input.setScreenSize(c.screen);
    const float s = c.scale;
    const Rect r = corner.screenRect();
    EXPECT_FLOAT_EQ(r.x, c.screen.x - 120 * s);
    EXPECT_FLOAT_EQ(r.y, c.screen.y - 70 * s);
    EXPECT_FLOAT_EQ(r.w, 100 * s);
    EXPECT_FLOAT_EQ(r.h, 50 * s);
    const Rect b = bar.screenRect();
    EXPECT_FLOAT_EQ(b.x, 20 * s);
    EXPECT_FLOAT_EQ(b.y, 0);
    EXPECT_FLOAT_EQ(b.w, c.screen.x - 40 * s);
    EXPECT_FLOAT_EQ(b.h, 60 * s);
    const Rect k = child.screenRect();
    EXPECT_FLOAT_EQ(k.x + k.w / 2, c.screen.x / 2);
    EXPECT_FLOAT_EQ(k.y + k.h / 2, 30 * s);
  }
}

TEST_F(UiFixture, MatchHeightScalesByHeightAlone) {
  canvasObj->get<Canvas>()->scaleMode = Canvas::ScaleMode::MatchHeight;
  Image& img = widget<Image>("img", {0, 0, 100, 100});
  // The height ratio 1440 / 720 = 2 doubles the 100-unit image. The width ratio 1000 / 1280 is
  // below 1 and must have no influence.
  input.setScreenSize({1000, 1440});
  EXPECT_FLOAT_EQ(img.screenRect().w, 200.f);
}

TEST_F(UiFixture, CanvasSortOrderDecidesDrawingAndTouches) {
  int back = 0, front = 0;
  Button& a = widget<Button>("back", {0, 0, 100, 100});
  a.onClick = [&] { ++back; };
  SceneObject& top = engine.create("topCanvas");
  // Both buttons cover the same area, so the sort orders 5 and 1 settle which canvas is drawn
  // later and which gets the tap.
  top.add<Canvas>().sortOrder = 5;
  canvasObj->get<Canvas>()->sortOrder = 1;
  Button& b = widget<Button>("front", {0, 0, 100, 100}, &top);
  b.onClick = [&] { ++front; };
  b.color = {1, 0, 0, 1};
  tap({50, 50});
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
  // The front button has no label, so its image is the last command, and the red colour tells it
  // from the one behind.
  EXPECT_EQ(ui.drawList().commands().back().color, Vec4(1, 0, 0, 1));
}

TEST_F(UiFixture, ARoundButtonDrawsADiscAndStillTakesTaps) {
  int clicks = 0;
  Button& b = widget<Button>("round", {100, 100, 80, 80});
  b.round = true;
  b.onClick = [&] { ++clicks; };
  const auto& cmds = ui.drawList().commands();
  ASSERT_EQ(cmds.size(), 1u);
  ASSERT_TRUE(cmds[0].texture);
  const Texture& disc = *cmds[0].texture;
  // The w component is the alpha: 0 where the square texture lies outside the circle, 1 inside it.
  EXPECT_FLOAT_EQ(disc.pixel(0, 0).w, 0.f);                                   // corners clear
  EXPECT_FLOAT_EQ(disc.pixel(disc.width / 2, disc.height / 2).w, 1.f);        // centre solid
  EXPECT_FLOAT_EQ(disc.pixel(disc.width / 2, 1).w, 1.f);                      // edge reaches the rim
  tap({140, 140});
  EXPECT_EQ(clicks, 1);

  b.texture = makeSolidTexture(Vec4(1.f));  // an image of its own wins over the disc
  EXPECT_EQ(ui.drawList().commands()[0].texture, b.texture);
}

TEST_F(UiFixture, AHiddenWidgetIsNeitherDrawnNorTouchedButStillClicks) {
  int clicks = 0;
  Button& under = widget<Button>("under", {0, 0, 100, 100});
  Button& over = widget<Button>("over", {0, 0, 100, 100});
  // Steps of 10 and 1 let one counter tell which button was clicked: 10 after the first tap, 11
  // after click(), 12 after the last tap.
  under.onClick = [&] { clicks += 10; };
  over.onClick = [&] { ++clicks; };
  over.hidden = true;
  EXPECT_EQ(ui.drawList().commands().size(), 1u);
  tap({50, 50});
  EXPECT_EQ(clicks, 10);  // the tap went through to the button beneath
  // Unlike a widget on an inactive object, a hidden one still answers a click made from code.
  over.click();
  EXPECT_EQ(clicks, 11);
  over.hidden = false;
  tap({50, 50});
  EXPECT_EQ(clicks, 12);
}
