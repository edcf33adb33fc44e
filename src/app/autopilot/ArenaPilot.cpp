/*
 * Picks what to do each frame by the HUD's mode: fly in play or with no HUD, tap the screen once
 * after a game over, and let go of the controls otherwise. Flying turns the driver's orders into a
 * stick, which Autopilot lays on the tilt and axes, and into the fire and weapon buttons. The
 * waits are counted in calls, so frame() must run once per game frame.
 */
#include "app/autopilot/ArenaPilot.h"

#include "app/autopilot/Autopilot.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "flight/FlightSystem.h"
#include "flight/PlayerController.h"
#include "hud/GameUI.h"
#include "platform/kit/AutopilotDriver.h"
#include "platform/kit/FlightStick.h"
#include "platform/kit/WeaponController.h"
#include "platform/touch/TouchControls.h"
#include "flight/DragonHands.h"

namespace emberwing {

namespace {
constexpr int kTouchId = 41;            // a finger of its own on the screen
constexpr int kGameOverLookFrames = 90; // how long a person would look at the game-over screen
constexpr int kSwitchCooldownFrames = 20;
}  // namespace

ArenaPilot::ArenaPilot(ew::Engine& engine, Autopilot& hands) : engine_(engine), hands_(hands) {}

void ArenaPilot::frame() {
  const GameUI* hud = engine_.findFirst<GameUI>();
  if (hud && hud->Mode == GameUI::kGameOver) {
    onGameOver();
    return;
  }
  // Zeroed away from the game-over screen, so that the next game over waits its full time and is
  // tapped again.
  gameOverFrames_ = 0;
  if (hud && hud->Mode != GameUI::kPlay) {
    releaseControls();
    return;
  }
  fly();
}

void ArenaPilot::fly() {
  PlayerController* input = engine_.findFirst<PlayerController>();
  FlightSystem* flight = input ? input->object().get<FlightSystem>() : nullptr;
  auto* driver = input ? input->object().get<platform::AutopilotDriver>() : nullptr;
  auto* touch = platform::TouchControls::of(engine_);
  if (!flight || !driver || !touch) {
    releaseControls();
    return;
  }
  const platform::PilotOrders orders = driver->decide();
  hands_.handOver(platform::stickToward(flight->object().transform(), feelOf(*flight), orders.aim));
  touch->setButton("Fire1", orders.fire);
  if (switchCooldown_ > 0) --switchCooldown_;
  const auto* weapons = flight->WeaponControl.get();
  // After a switch on frame 100 the next can come on frame 120 at the earliest, even if the wanted
  // weapon changes in between.
  if (weapons && switchCooldown_ == 0 && weapons->CurrentWeapon != wantedWeapon(*weapons, orders.longRange)) {
    touch->pressButton("Fire2");
    switchCooldown_ = kSwitchCooldownFrames;
    ++switches_;
  }
}

// Looks at the screen a moment, then taps "Restart" (a press, then the release a frame later).
void ArenaPilot::onGameOver() {
  releaseControls();
  ew::Input* input = ew::Input::of(engine_);
  if (!input) return;
  ++gameOverFrames_;
  const ew::Vec2 screen = input->screenSize();
  // Halves are cut to whole pixels: a 1280 by 720 screen gives (640, 430).
  const ew::Vec2 restart{float(int(screen.x) / 2), float(int(screen.y) / 2 + 70)};
  // Tested for equality, so a game-over screen gets one press, on its 90th frame, and one release,
  // on its 91st.
  if (gameOverFrames_ == kGameOverLookFrames) input->injectTouch(kTouchId, restart, true);
  if (gameOverFrames_ == kGameOverLookFrames + 1) {
    input->injectTouch(kTouchId, restart, false);
    ++restarts_;
  }
}

void ArenaPilot::releaseControls() {
  hands_.handOver(platform::Stick{});
  if (auto* touch = platform::TouchControls::of(engine_)) touch->setButton("Fire1", false);
}

}  // namespace emberwing
