#pragma once
// The one contract between any pilot (the player's input, the autopilot, the arena's AI) and the
// flight model: a Stick, what a hand does with the tilt and the two roll axes in one frame, and
// the stick work that points a craft's nose at a point while keeping its wings level.
//
// The flight model turns and pitches by rates (degrees per fixed step) that ease toward
// tilt x gain, and rolls by a rate that eases toward axis x gain; FlightFeel is what the hand
// feels of it.
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace emberwing::platform {

struct FlightFeel {
  float yaw = 0.f, pitch = 0.f, roll = 0.f;                  // current rates
  float speedYaw = 1.f, speedPitch = 1.f, speedRoll = 1.f;   // gains
};

// The player's hands have two roll axes, the virtual axes "Horizontal" (roll) and "Vertical"
// (mirrorRoll, read the other way round); a pilot with one roll hand pushes them together,
// mirrorRoll = -roll.
struct Stick {
  float tiltX = 0.f;       // device tilt, g: + turns right
  float tiltY = 0.f;       // device tilt, g: + lowers the nose
  float roll = 0.f;        // roll axis ("Horizontal"), -1..1
  float mirrorRoll = 0.f;  // second roll axis ("Vertical"), -1..1, rolls for -mirrorRoll
};

inline constexpr float kMaxTilt = 0.9f;  // g; a hand does not tilt further

// The stick that turns `craft` toward `target`, taking a heading error out in about `turnTime` s.
Stick stickToward(const ew::Transform& craft, const FlightFeel& feel, const ew::Vec3& target, float turnTime = 0.35f);

// The device acceleration a tilt of (x, y) g reads, the rest of 1 g pointing out of the screen.
ew::Vec3 tiltAcceleration(const Stick& s);

}  // namespace emberwing::platform
