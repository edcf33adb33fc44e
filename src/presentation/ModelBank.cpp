#include "presentation/ModelBank.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Engine.h"
#include "flight/FlightSystem.h"

namespace emberwing {

void ModelBank::lateUpdate() {
  const ew::SceneObject* parent = object().parent();
  const FlightSystem* flight = parent ? parent->get<FlightSystem>() : nullptr;
  // A right turn (positive yaw) lowers the right wing; while the flight model is off (the
  // recovery after a hit) the model levels out.
  const float wanted = flight && flight->live() ? std::clamp(-flight->yaw * degreesPerYaw, -maxBank, maxBank) : 0.f;
  bank_ += (wanted - bank_) * (1.f - std::exp(-easeRate * time().deltaTime));
  object().transform().setLocalRotation(ew::euler(0.f, 0.f, bank_));
}

}  // namespace emberwing
