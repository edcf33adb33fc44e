#include "presentation/SpeedView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "flight/FlightSystem.h"
#include "flight/FlightView.h"

namespace emberwing {

float SpeedView::fovFor(const FlightSystem& flight) const {
  if (flight.Boost) return restingFov + kBoostWiden;
  // The speed level's band: 1 (cruise) to 4.
  const int band = std::clamp(flight.speedtemporary / 50, 0, 3);
  return restingFov + kBandWiden * float(band);
}

void SpeedView::lateUpdate() {
  auto* camera = object().get<ew::Camera>();
  if (!camera) return;
  const FlightView* view = object().get<FlightView>();
  const ew::SceneObject* dragon = view ? view->Target.get() : nullptr;
  const FlightSystem* flight = dragon ? dragon->get<FlightSystem>() : nullptr;
  // With the flight model off (the recovery after a hit) the view relaxes to rest.
  const float wanted = flight && flight->live() ? fovFor(*flight) : restingFov;
  const float k = 1.f - std::exp(-easeRate * time().unscaledDeltaTime);
  camera->fieldOfView += (wanted - camera->fieldOfView) * k;
}

}  // namespace emberwing
