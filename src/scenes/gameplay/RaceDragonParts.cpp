#include "scenes/gameplay/RaceDragonParts.h"

#include "flight/FlightSystem.h"
#include "hud/SpeedGauge.h"
#include "presentation/FinishArrow.h"

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "race/DistanceMeasuring.h"
#include "race/arrowfollow.h"
#include "race/oppoplayer.h"
#include "scenes/gameplay/RaceTemplates.h"

#include "presentation/GapMarker.h"

namespace emberwing {

namespace {

// Ahead of the snout and well above the line of flight: a fireball that waits to arm near an
// opponent hangs where it was launched, and the dragon must pass beneath it, not through it.
constexpr ew::Vec3 kFirePointAt{0.f, 14.f, 30.f};

// A glowing arrow above and ahead of the dragon; its tip points along its forward axis.
void addPointer(ew::SceneObject& dragon) {
  ew::SceneObject& pointer = dragon.addChild(kFinishPointer);
  pointer.transform().setLocalPosition({0.f, 4.5f, 7.f});
  addFinishArrowLook(pointer);
  pointer.add<arrowfollow>();
}

}  // namespace

ew::SceneObject& addRaceParts(ew::SceneObject& dragon, const RaceReadouts& readouts) {
  auto& hit = dragon.add<oppoplayer>();
  hit.explosionfire = ew::ref(addBurningEffect(dragon));
  auto& meter = dragon.add<DistanceMeasuring>();
  meter.Dmeter = ew::ref(readouts.player);
  meter.Speed = ew::ref(readouts.speed);
  auto& gauge = dragon.add<SpeedGauge>();
  gauge.bar = ew::ref(readouts.speedGauge);
  gauge.fullSpeed = FlightSystem::kBoostSpeed;
  addPointer(dragon);
  ew::SceneObject& point = dragon.addChild(kFirePoint);
  point.transform().setLocalPosition(kFirePointAt);
  return point;
}

void addGapMarker(ew::Scene& scene, ew::SceneObject& dragon) {
  ew::SceneObject& frame = scene.create(dragon.name() + "GapFrame");
  ew::Material m;
  m.color = {1.f, 0.82f, 0.3f, 0.85f};
  m.emission = {1.f, 0.6f, 0.15f};
  m.unlit = true;
  m.fog = false;  // it has to read from the far end of the throw-back
  frame.add<ew::MeshRenderer>(ew::meshes::box({1.f, 1.f, 1.f}), m);
  frame.setActive(false);
  auto& marker = dragon.add<GapMarker>();
  marker.frame = ew::ref(frame);
  if (ew::SceneObject* pointer = dragon.findChild(kFinishPointer)) marker.pointer = ew::ref(pointer->get<arrowfollow>());
}

}  // namespace emberwing
