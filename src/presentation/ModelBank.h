#pragma once
// Banks the dragon's model into its turns: the model (body and wings together) rolls toward the
// inside of the turn in proportion to the flight model's turn rate, eased so it leans in and
// levels out smoothly. Only the model's own transform moves; the dragon's body, its hit box and
// the flight model's attitude are left alone.
//
// Scene configures: put it on the dragon's model object (a child of the dragon that carries the
// FlightSystem).
#include "engine/core/Component.h"

namespace emberwing {

class ModelBank : public ew::Component {
 public:
  float degreesPerYaw = 18.f;  // bank per degree-per-step of turn rate
  float maxBank = 40.f;
  float easeRate = 6.f;        // per second

  float bank() const { return bank_; }  // degrees, positive raises the right wing

  void lateUpdate() override;

 private:
  float bank_ = 0.f;
};

}  // namespace emberwing
