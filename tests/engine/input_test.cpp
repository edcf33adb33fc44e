/*
 * Checks how Input turns keys, touches, controller values and SDL events into state that is read
 * once a frame. The usual order is to inject an event, run a frame so that Input takes it in, and
 * then read. The tilt tests view the acceleration relative to the emulator's resting attitude,
 * where x is the turn and y the pitch. Each test gets its own Engine and Input, but steps within a
 * test build on each other, and some expectations rest on what an earlier step left.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

using namespace ew;

namespace {

// The engine is declared first, as Input takes it when built and must be destroyed before it.
struct InputFixture : ::testing::Test {
  Engine engine;
  Input input{engine};
};

}  // namespace

TEST_F(InputFixture, KeyEdgesLastOneFrame) {
  input.injectKey(Key::C, true);
  engine.runFrame();
  EXPECT_TRUE(input.key(Key::C));
  EXPECT_TRUE(input.keyDown(Key::C));
  // Nothing new was injected: the key stays held, but its down edge is over.
  engine.runFrame();
  EXPECT_TRUE(input.key(Key::C));
  EXPECT_FALSE(input.keyDown(Key::C));
  input.injectKey(Key::C, false);
  engine.runFrame();
  EXPECT_FALSE(input.key(Key::C));
  EXPECT_TRUE(input.keyUp(Key::C));
  engine.runFrame();
  EXPECT_FALSE(input.keyUp(Key::C));
}

// Both edges are kept although the key ends up released. Comparing only the states at two frame
// ends would lose a press this short.
TEST_F(InputFixture, DownAndUpInOneFrameStillReportsTheDown) {
  input.injectKey(Key::Escape, true);
  input.injectKey(Key::Escape, false);
  engine.runFrame();
  EXPECT_TRUE(input.keyDown(Key::Escape));
  EXPECT_TRUE(input.keyUp(Key::Escape));
  EXPECT_FALSE(input.key(Key::Escape));
}

TEST_F(InputFixture, TouchPhasesFollowTheTouch) {
  input.injectTouch(0, {10, 20}, true);
  engine.runFrame();
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches()[0].phase, Touch::Phase::Began);
  // A touch with no news in a frame counts as stationary; it does not stay in its first phase.
  engine.runFrame();
  EXPECT_EQ(input.touches()[0].phase, Touch::Phase::Stationary);
  input.injectTouch(0, {30, 20}, true);
  engine.runFrame();
  EXPECT_EQ(input.touches()[0].phase, Touch::Phase::Moved);
  EXPECT_EQ(input.touches()[0].position, Vec2(30, 20));
  input.injectTouch(0, {30, 20}, false);
  engine.runFrame();
  // An ended touch stays in the list for one frame, so that its release can be seen, and is gone
  // in the next.
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches()[0].phase, Touch::Phase::Ended);
  engine.runFrame();
  EXPECT_TRUE(input.touches().empty());
}

// A touch has one phase per frame, so the end has to wait for the next one. Keys differ: they can
// report both edges in the same frame.
TEST_F(InputFixture, ATapWithinOneFrameBeginsThenEndsNextFrame) {
  input.injectTouch(3, {5, 5}, true);
  input.injectTouch(3, {5, 5}, false);
  engine.runFrame();
  ASSERT_NE(input.touch(3), nullptr);
  EXPECT_EQ(input.touch(3)->phase, Touch::Phase::Began);
  engine.runFrame();
  ASSERT_NE(input.touch(3), nullptr);
  EXPECT_EQ(input.touch(3)->phase, Touch::Phase::Ended);
  engine.runFrame();
  EXPECT_EQ(input.touch(3), nullptr);
}

TEST_F(InputFixture, SdlEventsMapToKeysTheMouseTouchAndQuit) {
  input.useSdlEvents(true);
  // SDL events may not be available on the machine running the tests, which is no failure of the
  // mapping.
  if (!input.usingSdlEvents()) GTEST_SKIP() << "SDL events unavailable";
  // Zeroed, so that the fields not set below do not hold leftover values.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_W;
  SDL_PushEvent(&e);
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 100;
  m.button.y = 50;
  SDL_PushEvent(&m);
  int windowEvents = 0;
  // The listener is handed raw SDL events. It counts only the window ones, so the key and mouse
  // events pushed here do not matter.
  input.setEventListener([&](const SDL_Event& ev) { windowEvents += ev.type == SDL_WINDOWEVENT; });
  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  w.window.data1 = 800;
  w.window.data2 = 600;
  SDL_PushEvent(&w);
  engine.runFrame();
  EXPECT_TRUE(input.keyDown(Key::W));
  ASSERT_NE(input.touch(Input::kMouseTouch), nullptr);
  // The left mouse button shows up as a touch with an id of its own, kMouseTouch.
  EXPECT_EQ(input.touch(Input::kMouseTouch)->position, Vec2(100, 50));
  EXPECT_EQ(windowEvents, 1);
  // The size comes from data1 and data2 of the event; no window is opened here.
  EXPECT_EQ(input.screenSize(), Vec2(800, 600));
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  engine.runFrame();
  EXPECT_TRUE(input.quitRequested());
  input.useSdlEvents(false);
}

// --- tilt -------------------------------------------------------------------------------------

namespace {
// Gives the current acceleration relative to the resting one, so that rest reads as (0, 0, -1) and
// any tilt shows in x and y.
Vec3 calibrated(const Input& in) { return calibratedTilt(in.tiltEmulator().resting(), in.acceleration()); }
}  // namespace

TEST_F(InputFixture, RestingAttitudeIsAPhoneTiltedBack45Degrees) {
  engine.runFrame();
  const Vec3 g = input.acceleration();
  EXPECT_NEAR(g.x, 0.f, 1e-6f);
  // At 45 degrees, gravity of length 1 splits evenly between -y and -z: the square root of 0.5,
  // about 0.707, on each.
  EXPECT_NEAR(g.y, -std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(g.z, -std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(glm::length(calibrated(input) - Vec3(0, 0, -1)), 0.f, 1e-5f);
}

TEST_F(InputFixture, TiltKeysTurnAndPitchWithTheDocumentedSigns) {
  struct Case {
    Key key;
    int axis;     // 0 = x (turn), 1 = y (pitch)
    float sign;
  } cases[] = {{Key::Right, 0, +1}, {Key::D, 0, +1}, {Key::Left, 0, -1}, {Key::A, 0, -1},
               {Key::Up, 1, +1},    {Key::W, 1, +1}, {Key::Down, 1, -1}, {Key::S, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(keyName(c.key)));
    input.injectKey(c.key, true);
    engine.runFrames(30);
    const Vec3 t = calibrated(input);
    // Multiplying by the sign lets one check serve both directions: -0.5 * -1 passes as 0.5.
    EXPECT_GT(t[c.axis] * c.sign, 0.3f);
    // 1 - axis picks the other one of x and y, which the key must leave alone.
    EXPECT_NEAR(t[1 - c.axis], 0.f, 1e-4f);
    input.injectKey(c.key, false);
    // Two seconds without a key bring the tilt back to rest, so the next case does not start from
    // this one's tilt.
    engine.runFrames(120);
  }
}

TEST_F(InputFixture, EmulatedTiltEasesBackToRestWithinAFifthOfASecondOfRelease) {
  input.injectKey(Key::Right, true);
  engine.runFrames(60);
  const float full = calibrated(input).x;
  ASSERT_GT(full, 0.3f);
  input.injectKey(Key::Right, false);
  // Starts at the full tilt, so that the first step is also checked for not growing.
  float previous = full;
  for (int i = 0; i < 12; ++i) {  // 0.2 s at 60 frames per second
    engine.runFrame();
    const float x = calibrated(input).x;
    EXPECT_LE(x, previous);  // easing, never overshooting to the other side
    EXPECT_GE(x, 0.f);
    // Checked in the first frame only: later ones may well fall below a fifth of the full tilt.
    if (i == 0) {
      EXPECT_GT(x, 0.2f * full) << "no jump to rest in one frame";
    }
    previous = x;
  }
  EXPECT_NEAR(calibrated(input).x, 0.f, 1e-4f);
}

TEST_F(InputFixture, AShortTapGivesASmallCorrection) {
  input.injectKey(Key::Right, true);
  engine.runFrames(3);  // a tap of about 50 ms
  input.injectKey(Key::Right, false);
  const float tapped = calibrated(input).x;
  EXPECT_GT(tapped, 0.02f);
  EXPECT_LT(tapped, 0.25f);  // a held key reaches about 0.57
}

TEST_F(InputFixture, ControllerLeftStickTiltsLikeTheKeys) {
  input.injectControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.f);
  input.injectControllerAxis(SDL_CONTROLLER_AXIS_LEFTY, -1.f);  // pushed forward
  engine.runFrames(60);
  // Stick up is negative in SDL, yet pitch is positive for a dive, so the -1 must come out with
  // its sign turned.
  const Vec3 t = calibrated(input);
  EXPECT_GT(t.x, 0.3f);
  EXPECT_GT(t.y, 0.3f);  // forward dives
  input.injectControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f);  // inside the dead zone
  engine.runFrame();
  // Exactly zero: a value in the dead zone is dropped, not merely made smaller.
  EXPECT_EQ(input.controllerAxis(SDL_CONTROLLER_AXIS_LEFTX), 0.f);
}

TEST_F(InputFixture, InjectedAccelerationOverridesEmulation) {
  input.setAcceleration({0.1f, -0.7f, -0.7f});
  // Held while the override is in force, to show that the key does not alter the given reading.
  input.injectKey(Key::Right, true);
  engine.runFrames(10);
  EXPECT_EQ(input.acceleration(), Vec3(0.1f, -0.7f, -0.7f));
  input.clearAccelerationOverride();
  // No frame has run since the override was cleared, so the tilt of the held key shows at once.
  EXPECT_GT(input.acceleration().x, 0.f);
}

// No hand can make a phone report more than its sensor's range; a broken reading is no reading.
TEST_F(InputFixture, AccelerationStaysInThePhysicalRangeAndBrokenReadingsAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    Vec3 given, kept;
  } cases[] = {
      {{0.2f, -0.5f, -0.8f}, {0.2f, -0.5f, -0.8f}},
      {{1e10f, 0.f, -1.f}, {16.f, 0.f, -1.f}},
      {{0.f, -3.4e38f, 3.4e38f}, {0.f, -16.f, 16.f}},
      {{16.f, -16.f, 0.f}, {16.f, -16.f, 0.f}},
      {{nan, 0.f, -1.f}, {16.f, -16.f, 0.f}},  // refused: the last good one stays
      {{0.f, inf, -1.f}, {16.f, -16.f, 0.f}},
      {{0.f, 0.f, -inf}, {16.f, -16.f, 0.f}},
  };
  // The cases share one Input and depend on their order: the refused ones expect (16, -16, 0),
  // which the fourth case left. One broken component refuses the whole reading, so the -1 beside
  // the NaN is not taken over either.
  for (const auto& c : cases) {
    input.setAcceleration(c.given);
    engine.runFrame();
    EXPECT_EQ(input.acceleration(), c.kept) << c.given.x << " " << c.given.y << " " << c.given.z;
  }
  EXPECT_FALSE(Input::physicalAcceleration({nan, nan, nan}));
  // Each component is limited by itself: -20 becomes -16 and 0.5 stays, so the direction of the
  // vector may change.
  EXPECT_EQ(Input::physicalAcceleration({-20.f, 20.f, 0.5f}), Vec3(-16.f, 16.f, 0.5f));
}

TEST_F(InputFixture, LastDeviceIsTheOneUsedLatest) {
  EXPECT_EQ(input.lastDevice(), InputDevice::None);
  struct Step {
    std::function<void()> use;
    InputDevice expected;
  };
  const std::vector<Step> steps{
      {[&] { input.injectKey(Key::Space, true); }, InputDevice::Keyboard},
      {[&] { input.injectTouch(3, {10.f, 10.f}, true); }, InputDevice::Pointer},
      {[&] { input.injectControllerButton(0, true); }, InputDevice::Controller},
      {[&] { input.injectKey(Key::Space, false); }, InputDevice::Controller},  // a release is no use
      {[&] { input.injectTouch(3, {10.f, 10.f}, false); }, InputDevice::Controller},
      {[&] { input.injectKey(Key::A, true); }, InputDevice::Keyboard},
      {[&] { input.injectControllerAxis(0, 0.1f); }, InputDevice::Keyboard},  // stick drift
      {[&] { input.injectControllerAxis(0, -0.9f); }, InputDevice::Controller},
  };
  // The steps run in order on the same Input. Where a step does not count as use, the expected
  // device is the one before it: the drift of 0.1 leaves Keyboard from the A key.
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].use();
    engine.runFrame();
    EXPECT_EQ(input.lastDevice(), steps[i].expected) << "step " << i;
  }
}
