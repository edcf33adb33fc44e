// Keyboard and controller focus over pointer-made screens.
#include <gtest/gtest.h>

#include <SDL2/SDL_gamecontroller.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/UiSystem.h"

using namespace ew;

namespace {

// Drives a FocusNavigator with injected keyboard and controller input, then reads back which
// button has focus, which were clicked and what was drawn. A test puts buttons on the shared
// canvas, adds the navigator after them and then injects input, running frames so that it takes
// effect. addNavigator has to come before focusedName, which dereferences nav.
struct FocusFixture : ::testing::Test {
  Engine engine;
  Input input{engine};
  UiSystem ui{engine};
  SceneObject* canvas = nullptr;
  FocusNavigator* nav = nullptr;
  std::vector<std::string> clicks;

  void SetUp() override {
    engine.openEmptyScene();
    canvas = &engine.create("canvas");
    canvas->add<Canvas>();
  }
  // A 3 x 2 grid of buttons "b00".."b21" (column, row), 100 x 50 each, 200 apart.
  void grid() {
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 3; ++col) button("b" + std::to_string(col) + std::to_string(row), {100.f + 200.f * float(col), 100.f + 200.f * float(row)});
  }
  // Anchored at the canvas corner, so positions count from there: "b21" has its top left at (500,
  // 300). The click handler copies the name because it outlives this call.
  Button& button(const std::string& name, Vec2 topLeft) {
    Button& b = canvas->addChild(name).add<Button>();
    b.anchorAt({0, 0});
    b.anchoredPosition = topLeft;
    b.size = {100.f, 50.f};
    b.onClick = [this, name] { clicks.push_back(name); };
    return b;
  }
  void addNavigator() {  // after the buttons: drawn on top
    nav = &canvas->addChild("focus").add<FocusNavigator>();
    nav->stretch();
  }
  // Press and release each get a frame of their own, so the next call with the same key counts as
  // a new press.
  void key(Key k) {
    input.injectKey(k, true);
    engine.runFrame();
    input.injectKey(k, false);
    engine.runFrame();
  }
  std::string focusedName() const { return nav->focused() ? nav->focused()->object().name() : ""; }
};

TEST_F(FocusFixture, ArrowsWalkTheGridByRowAndColumnAndReturnClicks) {
  grid();
  addNavigator();
  engine.runFrame();
  EXPECT_EQ(focusedName(), "");
  key(Key::Right);
  EXPECT_EQ(focusedName(), "b00") << "the first press focuses the top-left control";
  // The third Right stays on b20: focus stops at the end of a row and does not wrap.
  const std::pair<Key, const char*> walk[] = {{Key::Right, "b10"}, {Key::Right, "b20"}, {Key::Right, "b20"},
                                              {Key::Down, "b21"},  {Key::Left, "b11"},  {Key::Up, "b10"}};
  for (auto [k, expected] : walk) {
    key(k);
    EXPECT_EQ(focusedName(), expected);
  }
  key(Key::Return);
  EXPECT_EQ(clicks, std::vector<std::string>{"b10"});
}

TEST_F(FocusFixture, SkipsControlsThatATapCouldNotReach) {
  grid();
  Button& off = *canvas->findChild("b10")->get<Button>();
  off.interactable = false;
  // A modal cover over the right column.
  Button& cover = canvas->addChild("cover").add<Button>();
  cover.anchorAt({0, 0});
  cover.anchoredPosition = {480.f, 80.f};
  // Spans x 480 to 620 and y 80 to 380, which takes in both b20 and b21 (x 500 to 600) and leaves
  // the middle column free.
  cover.size = {140.f, 300.f};
  // The cover still blocks what lies beneath it, but cannot take focus itself.
  cover.interactable = false;
  addNavigator();
  key(Key::Down);
  EXPECT_EQ(focusedName(), "b00");
  key(Key::Right);
  EXPECT_EQ(focusedName(), "b11") << "b10 is not interactable: the nearest reachable control ahead";
  key(Key::Right);
  EXPECT_EQ(focusedName(), "b11") << "b21 is under the cover";
  // Hidden while it holds focus, so Return arrives with a focused control that can no longer be
  // used.
  canvas->findChild("b11")->setActive(false);
  key(Key::Return);
  EXPECT_TRUE(clicks.empty()) << "a hidden control is not pressed";
}

TEST_F(FocusFixture, ControllerPadStickAndAWorkLikeTheKeys) {
  grid();
  addNavigator();
  input.injectControllerButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  engine.runFrame();
  input.injectControllerButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  engine.runFrame();
  EXPECT_EQ(focusedName(), "b00");
  // A stick pushed and held moves once.
  input.injectControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.f);
  // Ten frames at full deflection would reach b20 if a held stick repeated in that time.
  engine.runFrames(10);
  EXPECT_EQ(focusedName(), "b10");
  input.injectControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.f);
  engine.runFrame();
  input.injectControllerButton(SDL_CONTROLLER_BUTTON_A, true);
  engine.runFrame();
  input.injectControllerButton(SDL_CONTROLLER_BUTTON_A, false);
  engine.runFrame();
  EXPECT_EQ(clicks, std::vector<std::string>{"b10"});
}

TEST_F(FocusFixture, DrawsAFrameAroundTheFocusedControlOnly) {
  grid();
  addNavigator();
  engine.runFrame();
  // Nothing is focused yet, so this count is the screen without a frame.
  const size_t before = ui.drawList().commands().size();
  key(Key::Down);
  const auto& cmds = ui.drawList().commands();
  ASSERT_EQ(cmds.size(), before + 4);
  // The four added commands follow the buttons' own because the navigator was added last, so index
  // before is the first of them. Down focused b00, which covers x 100 to 200 from y 100, and this
  // edge has to reach beyond it on both sides and above.
  const Rect top = cmds[before].rect;
  EXPECT_LT(top.x, 100.f);
  EXPECT_LT(top.y, 100.f);
  EXPECT_GT(top.x + top.w, 200.f);
}

}  // namespace
