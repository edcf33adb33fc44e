#pragma once
// Device tilt. Acceleration is the direction of gravity in device coordinates, in g:
//   x toward the right edge of the screen (landscape), y toward its top edge, z out of the screen
//   toward the player. Flat on a table, screen up: (0, 0, -1). Held upright: (0, -1, 0).
//
// Calibration: the game records the attitude it takes as neutral and reads later readings through
// calibratedTilt(neutral, reading), which turns the neutral reading into (0, 0, -1). Then
//   x > 0  the device is turned right (a steering wheel turned clockwise): turn right
//   y > 0  the top edge is tilted away from the player: nose down (dive)
//   y < 0  the top edge is tilted toward the player: nose up (climb)
#include "engine/math/Math.h"

namespace ew {

// `reading` turned by the rotation that takes `neutral` onto (0, 0, -1).
Vec3 calibratedTilt(const Vec3& neutral, const Vec3& reading);

// A virtual phone for the desktop: keys or a stick tilt it about its resting attitude (held in
// landscape, tilted back toward the player), and it eases back to rest when they are released.
class TiltEmulator {
 public:
  struct Settings {
    float restingPitch = 45.f;  // degrees the screen leans back from upright
    float maxRoll = 35.f;       // full turn input
    float maxPitch = 30.f;      // full pitch input
    float response = 10.f;        // 1/s: how fast the attitude follows a held input (a tap corrects a little)
    float returnResponse = 30.f;  // 1/s: how fast it eases back toward rest once the input lets go
    float returnSpeed = 120.f;    // degrees/s it comes back at the least, so it rests within about 0.1 s
  };

  TiltEmulator() = default;
  explicit TiltEmulator(const Settings& s) : settings_(s) {}

  // turn: -1 left .. +1 right; pitch: +1 tilts the top edge away (dive) .. -1 toward the player.
  void update(float turn, float pitch, float dt);
  void reset() { roll_ = pitch_ = 0.f; }
  Vec3 acceleration() const { return gravityAt(roll_, pitch_); }
  Vec3 resting() const { return gravityAt(0.f, 0.f); }
  float roll() const { return roll_; }
  float pitch() const { return pitch_; }
  const Settings& settings() const { return settings_; }

 private:
  Vec3 gravityAt(float rollDeg, float pitchDeg) const;
  Settings settings_;
  float roll_ = 0.f, pitch_ = 0.f;  // degrees away from rest
};

}  // namespace ew
