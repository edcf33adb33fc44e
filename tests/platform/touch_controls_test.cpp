/*
 * Feeds keys, controller input and touches into the engine's input and reads the result back as
 * named axes and buttons from TouchControls. Injected input shows up after the next frame, while
 * values set directly on TouchControls can be read at once. A press lasts for one frame and a hold
 * until it is released, so the tests step frame by frame. The last tests go through on-screen
 * widgets, which drive the same axes and buttons.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "platform/touch/TouchControls.h"

using namespace ew;
using emberwing::platform::TouchControls;
using emberwing::platform::VirtualButton;
using emberwing::platform::VirtualStick;

namespace {

// The engine comes first because the other three are built on it; it is therefore also destroyed
// last.
struct TouchFixture : ::testing::Test {
  Engine engine;
  Input input{engine};
  UiSystem ui{engine};
  TouchControls tc{engine};
  // Injects the change and runs the frame that makes it visible, so the controls can be read
  // straight after the call.
  void key(Key k, bool down) {
    input.injectKey(k, down);
    engine.runFrame();
  }
};

}  // namespace

TEST_F(TouchFixture, KeysDriveTheAxes) {
  struct Case {
    Key key;
    const char* axis;
    float value;
  } cases[] = {{Key::Q, "Horizontal", -1}, {Key::E, "Horizontal", 1}, {Key::R, "Vertical", 1}, {Key::F, "Vertical", -1}};
  for (const Case& c : cases) {
    key(c.key, true);
    EXPECT_EQ(tc.axis(c.axis), c.value) << keyName(c.key);
    // Released before the next case, since a key still down would add to the next reading: Q and E
    // together give 0.
    key(c.key, false);
    EXPECT_EQ(tc.axis(c.axis), 0.f) << keyName(c.key);
  }
  key(Key::Q, true);
  key(Key::E, true);
  EXPECT_EQ(tc.axis("Horizontal"), 0.f);  // both cancel
}

// All eight keys go down in one frame, and neither an axis nor a fire button may react to any of
// them.
TEST_F(TouchFixture, TiltKeysLeaveTheAxesAlone) {
  for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::W, Key::A, Key::S, Key::D}) input.injectKey(k, true);
  engine.runFrame();
  EXPECT_EQ(tc.axis("Horizontal"), 0.f);
  EXPECT_EQ(tc.axis("Vertical"), 0.f);
  EXPECT_FALSE(tc.buttonHeld("Fire1"));
  EXPECT_FALSE(tc.buttonPressed("Fire2"));
}

TEST_F(TouchFixture, UnknownNamesReadAsNothing) {
  // Gives a known axis a value first, so a lookup that fell back to some existing axis would be
  // noticed.
  tc.setAxis("Horizontal", 0.5f);
  EXPECT_EQ(tc.axis("Sideways"), 0.f);
  EXPECT_FALSE(tc.buttonHeld("Jump"));
  EXPECT_FALSE(tc.buttonPressed("Jump"));
}

// Sources are neither added nor is the latest one taken: with 0.3 set by hand and -1 from the
// controller, the axis reads -1, the value of larger size, and not -0.7. The controller's vertical
// axis is negative upward, so its sign is turned round to make up read as 1.
TEST_F(TouchFixture, SetAxisClampsAndTheStrongestSourceWins) {
  tc.setAxis("Horizontal", 3.f);
  EXPECT_EQ(tc.axis("Horizontal"), 1.f);
  tc.setAxis("Horizontal", 0.3f);
  input.injectControllerAxis(SDL_CONTROLLER_AXIS_RIGHTX, -1.f);
  input.injectControllerAxis(SDL_CONTROLLER_AXIS_RIGHTY, -1.f);  // stick up
  engine.runFrame();
  EXPECT_EQ(tc.axis("Horizontal"), -1.f);
  EXPECT_EQ(tc.axis("Vertical"), 1.f);
}

TEST_F(TouchFixture, FireButtonsFromKeysAndController) {
  struct Case {
    Key key;
    const char* button;
  } cases[] = {{Key::Space, "Fire1"}, {Key::LeftCtrl, "Fire1"}, {Key::X, "Fire2"}, {Key::Return, "Fire2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(keyName(c.key));
    key(c.key, true);
    EXPECT_TRUE(tc.buttonHeld(c.button));
    EXPECT_TRUE(tc.buttonPressed(c.button));
    engine.runFrame();
    EXPECT_TRUE(tc.buttonHeld(c.button));
    EXPECT_FALSE(tc.buttonPressed(c.button));
    // Needed between cases, because two keys share each button: with Space still down, LeftCtrl
    // would find Fire1 already held and give no new press.
    key(c.key, false);
    EXPECT_FALSE(tc.buttonHeld(c.button));
  }
  input.injectControllerButton(SDL_CONTROLLER_BUTTON_B, true);
  engine.runFrame();
  EXPECT_TRUE(tc.buttonPressed("Fire2"));
  engine.runFrame();
  EXPECT_FALSE(tc.buttonPressed("Fire2"));
  input.injectControllerButton(SDL_CONTROLLER_BUTTON_A, true);
  engine.runFrame();
  EXPECT_TRUE(tc.buttonHeld("Fire1"));
}

// pressButton gives a press without a hold, and the next frame clears it. setButton gives both,
// but only the change from up to down counts as a press, so repeating it on every frame is
// harmless.
TEST_F(TouchFixture, PressedLastsOneFrameAndHoldCountsAsAPress) {
  engine.runFrame();
  tc.pressButton("Fire2");
  EXPECT_TRUE(tc.buttonPressed("Fire2"));
  EXPECT_FALSE(tc.buttonHeld("Fire2"));
  engine.runFrame();
  EXPECT_FALSE(tc.buttonPressed("Fire2"));
  tc.setButton("Fire1", true);
  EXPECT_TRUE(tc.buttonPressed("Fire1"));
  engine.runFrame();
  tc.setButton("Fire1", true);  // still held: no new press
  EXPECT_FALSE(tc.buttonPressed("Fire1"));
  EXPECT_TRUE(tc.buttonHeld("Fire1"));
}

// keyDown is true only in the frame where the key goes down, although C is still held in the next
// one.
TEST_F(TouchFixture, KeyDownForwardsInput) {
  key(Key::C, true);
  EXPECT_TRUE(tc.keyDown(Key::C));
  engine.runFrame();
  EXPECT_FALSE(tc.keyDown(Key::C));
}

// There is no window here, so this checks that the requested state is remembered and can be read
// back.
TEST_F(TouchFixture, CursorStateIsKeptHeadless) {
  tc.setCursorVisible(false);
  tc.setCursorLocked(true);
  EXPECT_FALSE(tc.cursorVisible());
  EXPECT_TRUE(tc.cursorLocked());
}

TEST_F(TouchFixture, VirtualStickDragsSetTheAxesAndReleaseRecentres) {
  engine.openEmptyScene();
  SceneObject& canvas = engine.create("canvas");
  canvas.add<Canvas>();
  VirtualStick& stick = canvas.addChild("stick").add<VirtualStick>();
  stick.anchorAt({0, 0});
  stick.anchoredPosition = {100, 100};
  stick.size = {200, 200};  // centre (200, 200), reach 100
  input.injectTouch(0, {200, 200}, true);
  engine.runFrame();
  EXPECT_EQ(tc.axis("Horizontal"), 0.f);
  // Screen y grows downward, so 50 to the right and 50 up from the centre, over a reach of 100,
  // gives 0.5 on both axes.
  input.injectTouch(0, {250, 150}, true);  // right and up
  engine.runFrame();
  EXPECT_FLOAT_EQ(tc.axis("Horizontal"), 0.5f);
  EXPECT_FLOAT_EQ(tc.axis("Vertical"), 0.5f);
  // The finger is now 400 from the centre and outside the stick's square, which ends at x = 300.
  // The drag goes on regardless, and the value stops at 1.
  input.injectTouch(0, {600, 200}, true);  // far out: clamped to the rim
  engine.runFrame();
  EXPECT_FLOAT_EQ(tc.axis("Horizontal"), 1.f);
  EXPECT_NEAR(tc.axis("Vertical"), 0.f, 1e-6f);
  input.injectTouch(0, {600, 200}, false);
  engine.runFrame();
  EXPECT_EQ(tc.axis("Horizontal"), 0.f);
  EXPECT_EQ(tc.axis("Vertical"), 0.f);
}

// One touch held over two frames gives one press, a lasting hold and, counted after the release, a
// single click. The touch lands in the middle of the 100 by 100 button.
TEST_F(TouchFixture, VirtualButtonHoldsItsNamedButton) {
  engine.openEmptyScene();
  SceneObject& canvas = engine.create("canvas");
  canvas.add<Canvas>();
  VirtualButton& fire = canvas.addChild("fire").add<VirtualButton>("Fire1");
  fire.anchorAt({0, 0});
  fire.size = {100, 100};
  int clicks = 0;
  fire.onClick = [&] { ++clicks; };
  input.injectTouch(0, {50, 50}, true);
  engine.runFrame();
  EXPECT_TRUE(tc.buttonHeld("Fire1"));
  EXPECT_TRUE(tc.buttonPressed("Fire1"));
  engine.runFrame();
  EXPECT_TRUE(tc.buttonHeld("Fire1"));
  EXPECT_FALSE(tc.buttonPressed("Fire1"));
  input.injectTouch(0, {50, 50}, false);
  engine.runFrame();
  EXPECT_FALSE(tc.buttonHeld("Fire1"));
  EXPECT_EQ(clicks, 1);
}
