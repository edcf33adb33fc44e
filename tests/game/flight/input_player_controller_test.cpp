/*
 * Follows the player's input from device to dragon: tests set accelerometer readings, touch axes,
 * buttons or keys, run engine frames, then read the flight model, the weapons, the camera or the
 * time scale. Steering is expected only after a calibration, because the scene stands at time
 * scale 0 until Adjust() has run. Adjust() also fixes the neutral attitude against which later
 * readings are turned, so the reading must be set before it is called. The mouse lock tests need
 * no dragon, just an engine with or without touch controls.
 */
#include "game/fresh_state.h"
#include <gtest/gtest.h>

#include <cmath>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "flight/FlightSystem.h"
#include "flight/FlightView.h"
#include "flight/MouseLock.h"
#include "flight/PlayerController.h"
#include "platform/kit/WeaponController.h"
#include "platform/touch/TouchControls.h"
#include "state/SettingsSystem.h"

using namespace emberwing;

namespace {

// The player's dragon with its input, a chase camera, the calibration and gameplay panels.
// One frame of 0.02 s is one fixed step.
struct InputScene {
  emberwing::test::FreshState fresh;  // first: fresh values before the scene is built
  ew::PrefStore store;
  ew::Engine engine{std::make_unique<ew::FixedClock>(0.02)};
  ew::Input input{engine};
  platform::TouchControls touch{engine};
  ew::SceneObject& dragon = engine.create("dragon");
  ew::RigidBody& body = dragon.add<ew::RigidBody>();
  FlightSystem& flight = dragon.add<FlightSystem>();
  platform::WeaponController& weapons = dragon.add<platform::WeaponController>();
  PlayerController& player = dragon.add<PlayerController>();
  ew::SceneObject& panelAdjust = engine.create("PanelAdjust");
  ew::SceneObject& gamePlay = engine.create("GamePlay");

  InputScene() {
    // The engine gets a pointer to the store, which is declared before it and therefore destroyed
    // after it.
    engine.setPrefs(&store);
    gamePlay.setActive(false);
    player.PanelAdjust = ew::ref(panelAdjust);
    player.GamePlay = ew::ref(gamePlay);
  }

  // Starts the dragon, calibrates at `neutral` and lets the start-up speed kick settle.
  void calibrateAt(ew::Vec3 neutral) {
    input.setAcceleration(neutral);
    // This frame leaves the scene frozen, and Adjust() then takes the reading set above as neutral
    // and lets time run. Both steps are needed before a fixed step can steer the dragon.
    engine.runFrame();
    player.Adjust();
  }
  // Rates before, a frame with flight-phase effects removed: only the control step's changes show.
  void frame() { engine.runFrame(); }
};

// Measures the length of the difference, so eps bounds the three axes together. A NaN component
// makes the comparison false, so a broken vector fails the expectation.
bool near(ew::Vec3 a, ew::Vec3 b, float eps = 1e-4f) { return glm::length(a - b) < eps; }

}  // namespace

// Calls frame() and Adjust() separately instead of calibrateAt(), which would already have
// released the scene before the frozen state could be checked.
TEST(InputCalibration, SceneWaitsFrozenBehindThePanelUntilAdjust) {
  InputScene s;
  s.frame();
  EXPECT_EQ(s.engine.time().timeScale, 0.f);
  EXPECT_TRUE(s.panelAdjust.activeSelf());
  EXPECT_FALSE(s.gamePlay.activeSelf());
  s.player.Adjust();
  EXPECT_EQ(s.engine.time().timeScale, 1.f);
  EXPECT_FALSE(s.panelAdjust.activeSelf());
  EXPECT_TRUE(s.gamePlay.activeSelf());
}

TEST(InputCalibration, BeforeCalibrationTheTiltIsZeroAndHasNoEffect) {
  InputScene s;
  // A reading that is clearly not zero, so the zero tilt below can come only from the all-zero
  // matrix, which maps every finite vector to zero.
  s.input.setAcceleration({0.6f, 0.5f, -0.6f});
  s.frame();
  EXPECT_EQ(s.player.baseMatrix, ew::Mat4(0.f));
  EXPECT_TRUE(near(s.player.AdjustedAccelerometer(), ew::Vec3(0.f)));
  s.engine.setTimeScale(1.f);  // even running, the zero tilt leaves pitch and yaw alone
  s.frame();
  EXPECT_EQ(s.flight.pitch, 0.f);
  EXPECT_EQ(s.flight.yaw, 0.f);
}

// The neutral attitude has to land on the negative z axis. For the screen-down reading the two
// directions are exactly opposite, so their cross product is zero and gives no axis to rotate
// about.
TEST(InputCalibration, HoldingTheDeviceAsAtCalibrationGivesNoPitchAndNoTurn) {
  const ew::Vec3 attitudes[] = {
      {0.f, 0.f, -1.f},                              // flat, screen up
      {0.f, -1.f, 0.f},                              // upright
      glm::normalize(ew::Vec3(0.3f, -0.6f, -0.74f)),  // tilted back and to the side
      {0.f, 0.f, 1.f},                               // screen down: the opposite direction
      {0.f, -0.5f, -0.5f},                           // a reading shorter than 1 g
  };
  for (const ew::Vec3& a : attitudes) {
    InputScene s;
    s.calibrateAt(a);
    s.frame();  // the reading is read afresh at each use
    const ew::Vec3 t = s.player.AdjustedAccelerometer();
    // The rotation keeps the reading's length: {0, -0.5, -0.5} is about 0.707 long and must become
    // (0, 0, -0.707), not (0, 0, -1).
    EXPECT_TRUE(near(t, ew::Vec3(0.f, 0.f, -glm::length(a)))) << a.x << "," << a.y << "," << a.z;
    EXPECT_NEAR(s.flight.pitch, 0.f, 1e-6);
    EXPECT_NEAR(s.flight.yaw, 0.f, 1e-6);
  }
}

TEST(InputCalibration, TiltAwayFromNeutralPitchesAndTurns) {
  InputScene s;
  s.calibrateAt({0.f, 0.f, -1.f});
  // Normalised, this is about (0.27, 0.36, -0.89): 1 g tilted on both axes at once, so a single
  // frame shows pitch and yaw together.
  s.input.setAcceleration(glm::normalize(ew::Vec3(0.3f, 0.4f, -1.f)));
  s.frame();
  const ew::Vec3 t = s.player.AdjustedAccelerometer();
  EXPECT_GT(t.x, 0.f);
  EXPECT_GT(t.y, 0.f);
  EXPECT_GT(s.flight.pitch, 0.f);  // nose down
  EXPECT_GT(s.flight.yaw, 0.f);    // turning right
}

TEST(InputCalibration, EachAdjustRecalibratesFromScratch) {
  InputScene s;
  s.calibrateAt({0.f, -1.f, 0.f});
  s.input.setAcceleration({0.f, 0.f, -1.f});
  s.frame();
  s.player.Adjust();
  // A matrix left over from the upright neutral would turn this flat reading away from the
  // negative z axis, so the match shows that the second Adjust() replaced the first.
  EXPECT_TRUE(near(s.player.AdjustedAccelerometer(), ew::Vec3(0.f, 0.f, -1.f)));
}

// A zero reading has no direction to rotate from. Calibration then falls back to the identity, and
// later readings pass through unchanged.
TEST(InputCalibration, DeviceWithoutAccelerationCalibratesToIdentity) {
  InputScene s;
  s.calibrateAt({0.f, 0.f, 0.f});
  EXPECT_EQ(s.player.baseMatrix, ew::Mat4(1.f));
  s.input.setAcceleration({0.f, 0.f, -1.f});
  s.frame();
  EXPECT_TRUE(near(s.player.AdjustedAccelerometer(), ew::Vec3(0.f, 0.f, -1.f)));
}

TEST(InputFeed, EqualAxesPullTheRollRateTowardOppositeTargets) {
  InputScene s;
  s.calibrateAt({0.f, 0.f, -1.f});
  s.touch.setAxis("Horizontal", 1.f);
  s.touch.setAxis("Vertical", 1.f);
  const float roll0 = s.flight.roll;
  s.frame();
  // The two axes are applied one after the other, so they don't cancel. Starting from a roll of 0,
  // the first step gives 0.02 * gain and the second 0.02 * gain - 0.02 * 1.02 * gain = -0.0004 *
  // gain.
  const float gain = 0.05f * s.flight.SpeedRoll, dt = 0.02f;
  float expected = roll0 + (gain - roll0) * dt;  // toward +gain
  expected += (-gain - expected) * dt;            // then toward -gain
  EXPECT_NEAR(s.flight.roll, expected, 1e-6);
}

TEST(InputFeed, SimpleControlTurnsTwiceAsFastAndEasesVelocity) {
  // Indexed by the bool itself: yaw[0] is the normal control, yaw[1] the simple one.
  float yaw[2];
  for (bool simple : {false, true}) {
    InputScene s;
    s.calibrateAt({0.f, 0.f, -1.f});
    s.player.SimpleControl = simple;
    s.input.setAcceleration(glm::normalize(ew::Vec3(0.5f, 0.f, -1.f)));
    s.frame();
    EXPECT_EQ(s.flight.SimpleControl, simple);
    EXPECT_EQ(s.flight.DirectVelocity, !simple);
    // the frame's turn input, without the fixed step's decay (the fixed step ran first)
    yaw[simple] = s.flight.yaw;
  }
  EXPECT_GT(yaw[0], 0.f);
  EXPECT_NEAR(yaw[1], 2.f * yaw[0], 1e-6);
}

TEST(InputFeed, SimpleControlOffRestoresTheFlightModelsOwnSetting) {
  InputScene s;
  s.flight.DirectVelocity = false;  // the dragon's own setting, remembered at start
  s.calibrateAt({0.f, 0.f, -1.f});
  EXPECT_FALSE(s.player.directVelBack);
  s.player.SimpleControl = true;
  s.frame();
  s.player.SimpleControl = false;
  // Set to true by hand, so the false expected at the end can come only from the remembered
  // setting and not from what simple control left behind.
  s.flight.DirectVelocity = true;
  s.frame();
  EXPECT_FALSE(s.flight.DirectVelocity);
}

TEST(InputWeapons, Fire2CyclesThroughThreeLaunchersAndWraps) {
  InputScene s;
  // The launchers sit on child objects and are added before the first frame, so the controller's
  // count is checked only after calibration.
  for (int i = 0; i < 3; ++i) s.dragon.addChild("muzzle").add<platform::WeaponLauncher>();
  s.calibrateAt({0.f, 0.f, -1.f});
  ASSERT_EQ(s.weapons.weaponCount(), 3);
  std::vector<int> seen{s.weapons.CurrentWeapon};
  for (int i = 0; i < 3; ++i) {
    // The hook presses the button from inside the frame and is removed straight afterwards, so
    // each pass of the loop makes one tap.
    const int hook = s.input.addFrameHook([&] { s.touch.pressButton("Fire2"); });  // a tap in this frame
    s.frame();
    s.input.removeFrameHook(hook);
    seen.push_back(s.weapons.CurrentWeapon);
  }
  // Holds the starting index and one entry per tap; the third tap takes 2 back to 0.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
}

TEST(InputWeapons, HoldingFire1LaunchesTheCurrentWeaponEveryFrameAtItsRate) {
  InputScene s;
  auto& launcher = s.dragon.addChild("muzzle").add<platform::WeaponLauncher>();
  // With no delay between shots and far more ammo than the ten frames could use, the held button
  // alone decides the count.
  launcher.fireRate = 0.f;
  launcher.ammo = launcher.ammoMax = 100;
  s.calibrateAt({0.f, 0.f, -1.f});
  s.touch.setButton("Fire1", true);
  s.engine.runFrames(5);
  EXPECT_EQ(launcher.shotsFired(), 5);
  s.touch.setButton("Fire1", false);
  s.engine.runFrames(5);
  EXPECT_EQ(launcher.shotsFired(), 5);
}

TEST(InputFeed, InactiveOrSwitchedOffInputFeedsNothing) {
  for (int mode = 0; mode < 2; ++mode) {
    InputScene s;
    // Calibrated while the input still works, so time is running and the zeros below can't be the
    // result of a frozen scene.
    s.calibrateAt({0.f, 0.f, -1.f});
    if (mode == 0)
      s.player.Active = false;
    else
      s.player.setEnabled(false);
    s.player.SimpleControl = true;
    s.touch.setAxis("Horizontal", 1.f);
    s.input.setAcceleration(glm::normalize(ew::Vec3(0.5f, 0.5f, -1.f)));
    s.frame();
    EXPECT_FALSE(s.flight.SimpleControl) << mode;
    EXPECT_EQ(s.flight.roll, 0.f) << mode;
    EXPECT_EQ(s.flight.pitch, 0.f) << mode;
  }
}

// The object carries no flight model, so the controller's reference stays empty through three
// frames. The scene still freezes at start and still needs Adjust() to run.
TEST(InputFeed, WithoutAFlightModelTheControlStepNeverRuns) {
  ew::Engine engine;
  ew::Input input{engine};
  auto& obj = engine.create("dragon");
  auto& player = obj.add<PlayerController>();
  engine.runFrames(3);
  EXPECT_FALSE(player.flight);
  EXPECT_EQ(engine.time().timeScale, 0.f);
  player.Adjust();  // no panels configured: nothing to show or hide
  EXPECT_EQ(engine.time().timeScale, 1.f);
}

TEST(InputFeed, KeyCReachesTheChaseCameraWithoutChangingIt) {
  InputScene s;
  auto& cam = s.engine.create("camera");
  cam.transform().setPosition({1.f, 2.f, 3.f});
  auto& view = cam.add<FlightView>();
  view.Target = ew::ref(s.dragon);
  s.calibrateAt({0.f, 0.f, -1.f});
  // The test never assigns View: the controller has to have found the camera's component by the
  // end of calibration.
  EXPECT_EQ(s.player.View.get(), &view);
  s.engine.setTimeScale(0.f);  // no fixed steps: only the key's effect could move the camera
  s.input.injectKey(ew::Key::C, true);
  const ew::Vec3 before = cam.transform().position();
  s.frame();
  EXPECT_EQ(cam.transform().position(), before);
}

TEST(InputMouseLock, LockHidesAndLocksUnlockShowsAndFrees) {
  ew::Engine engine;
  platform::TouchControls touch{engine};
  // Locks first and unlocks second, so the later expectations show a real change and not just the
  // initial state of the cursor.
  MouseLock::setMouseLocked(engine, true);
  EXPECT_FALSE(touch.cursorVisible());
  EXPECT_TRUE(touch.cursorLocked());
  EXPECT_TRUE(MouseLock::MouseLocked(engine));
  MouseLock::setMouseLocked(engine, false);
  EXPECT_TRUE(touch.cursorVisible());
  EXPECT_FALSE(touch.cursorLocked());
  EXPECT_FALSE(MouseLock::MouseLocked(engine));
}

// With no touch controls on the engine there is nothing to hold the state: the request is dropped
// and the query answers false.
TEST(InputMouseLock, WithoutTouchControlsNothingHappens) {
  ew::Engine engine;
  MouseLock::setMouseLocked(engine, true);
  EXPECT_FALSE(MouseLock::MouseLocked(engine));
}

// The reproductions of a hostile or broken device: 1e10 g flew the dragon backwards, 3.4e38 g
// made its velocity NaN. Clamped to the sensor's range, the flight stays finite and forward.
TEST(InputCalibration, AnAbsurdAccelerationLeavesTheFlightFiniteAndForward) {
  // 3.4e38 lies just below the largest float, so squaring it for a length overflows to infinity.
  // The negative value covers the other end of the range.
  for (const float g : {1e10f, 3.4e38f, -3.4e38f}) {
    SCOPED_TRACE(g);
    InputScene s;
    s.calibrateAt({0.f, 0.f, -1.f});
    s.input.setAcceleration({g, g, -1.f});
    // 600 frames of 0.02 s are 12 s of flight, long enough for an error that builds up from step
    // to step to show.
    for (int i = 0; i < 600; ++i) s.frame();
    const ew::Vec3 v = s.body.velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_TRUE(std::isfinite(s.flight.yaw) && std::isfinite(s.flight.pitch));
    const ew::Vec3 forward = s.dragon.transform().rotation() * ew::Vec3(0.f, 0.f, 1.f);
    EXPECT_GT(glm::dot(v, forward), 0.f) << "the dragon flies nose first";
  }
}

TEST(InputFeed, TheOptionsScaleAndInvertTheSteering) {
  // yawFactor is the sensitivity over 100, negated when the turn is inverted: 50 with invertTurn
  // gives -0.5. For pitch only the sign is compared.
  struct Case { int sensitivity; bool invertTurn, invertPitch; float yawFactor, pitchSign; };
  float baseYaw = 0.f;
  // The plain case must stay first, because it supplies the baseYaw that the following cases are
  // measured against.
  for (const Case& c : {Case{100, false, false, 1.f, 1.f}, Case{200, false, false, 2.f, 1.f}, Case{50, true, false, -0.5f, 1.f},
                        Case{100, false, true, 1.f, -1.f}}) {
    InputScene s;
    emberwing::SettingsSystem settings{s.engine};
    emberwing::Settings chosen;
    chosen.tiltSensitivity = c.sensitivity;
    chosen.invertTurn = c.invertTurn;
    chosen.invertPitch = c.invertPitch;
    // The options must be in the store before reload() reads them, and both steps come before the
    // frame whose steering is measured.
    chosen.write(s.store);
    settings.reload();  // as the options screen does after a change
    s.calibrateAt({0.f, 0.f, -1.f});
    s.input.setAcceleration(glm::normalize(ew::Vec3(0.3f, 0.4f, -1.f)));
    s.frame();
    if (c.sensitivity == 100 && !c.invertTurn && !c.invertPitch) baseYaw = s.flight.yaw;
    EXPECT_NEAR(s.flight.yaw, c.yawFactor * baseYaw, 1e-5f) << c.sensitivity << c.invertTurn;
    EXPECT_GT(s.flight.pitch * c.pitchSign, 0.f) << "pitch sign with invert " << c.invertPitch;
  }
  // A baseline of zero would satisfy every yaw factor above, so it has to be shown to be a real
  // turn.
  EXPECT_GT(baseYaw, 0.f);
}
