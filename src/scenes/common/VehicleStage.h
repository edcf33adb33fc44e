#pragma once
// The showroom of the vehicle screens: scenery, a camera on the "carPos" marker's plinth and the
// vehicle placed there by carpositions, painted by changetexture.
#include "engine/core/Scene.h"

namespace emberwing {

class changetexture;

// Builds the scenery, the marker, the camera and the painted vehicle 1; returns its paint component.
changetexture& buildVehicleStage(ew::Scene& scene, int sky);
// One more painted vehicle ("StandN" holding "PlayerN") that carpositions puts on the marker.
changetexture& buildStandVehicle(ew::Scene& scene, int number);

}  // namespace emberwing
