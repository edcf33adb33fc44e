#pragma once
// Widens the chase view with speed: each speed band opens the field of view a little more and a
// boost opens it wide, eased so the kick reads as a rush rather than a jump; back at cruise the
// view settles to its resting width.
//
// Scene configures: put it on the chase camera's object (with the Camera and the FlightView); it
// reads the flight model of the chase camera's target.
#include "engine/core/Component.h"

namespace emberwing {

class FlightSystem;

class SpeedView : public ew::Component {
 public:
  float restingFov = 60.f;   // degrees, vertical
  float easeRate = 4.f;      // per second of real time
  static constexpr float kBandWiden = 4.f;    // per speed band above cruise
  static constexpr float kBoostWiden = 16.f;

  // The field of view the flight model's state asks for.
  float fovFor(const FlightSystem& flight) const;

  void lateUpdate() override;
};

}  // namespace emberwing
