#pragma once
// The test pilot's arena half: each frame it asks the kit's autopilot driver on the player's
// dragon (idle there, for this) what to do, and does it with the player's controls: the stick
// through the device tilt and the virtual axes, "Fire1" held to shoot, a "Fire2" tap when the
// other weapon suits the range better. On the game-over screen it waits a moment and taps
// "Restart", as a player would.
#include <cstdint>

namespace ew {
class Engine;
}

namespace emberwing {

class Autopilot;

class ArenaPilot {
 public:
  ArenaPilot(ew::Engine& engine, Autopilot& hands);

  void frame();
  int restarts() const { return restarts_; }
  int weaponSwitches() const { return switches_; }

 private:
  void fly();
  void onGameOver();
  void releaseControls();

  ew::Engine& engine_;
  Autopilot& hands_;
  int switchCooldown_ = 0;
  int gameOverFrames_ = 0;
  int restarts_ = 0;
  int switches_ = 0;
};

}  // namespace emberwing
