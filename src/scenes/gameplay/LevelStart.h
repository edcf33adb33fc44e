#pragma once
// The level start of the gameplay scene, for as long as the scene has no level controller: shows
// layout 0, puts dragon GuiManager::dragon on its start point, activates it and the camera, and
// hands the dragon in play to the controls and cameras that act on it.
//
// Scene configures (the builder fills every field): layouts and startPoints (index k: layout k and
// its start), dragons (index n - 1: dragon n), the gameplay camera with its chase camera, the zone
// camera, and the calibration and boost buttons.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {
class Button;
class SceneObject;
}  // namespace ew

namespace emberwing {

class ZoneCamera;

class LevelStart : public ew::Component {
 public:
  std::vector<ew::Ref<ew::SceneObject>> layouts;
  std::vector<ew::Ref<ew::SceneObject>> startPoints;
  std::array<ew::Ref<ew::SceneObject>, 4> dragons;
  ew::Ref<ew::SceneObject> camera;
  ew::Ref<ZoneCamera> zoneCamera;
  ew::Ref<ew::Button> calibrate;
  ew::Ref<ew::Button> boost;

  // Starts layout `k` with the chosen dragon.
  void begin(size_t k = 0);

 private:
  void bindControls(ew::SceneObject& dragon);
};

}  // namespace emberwing
