/*
 * Starts a level: begin() shows the layout, places and activates the chosen dragon, then
 * bindControls() points the shared buttons and cameras at it. The camera is placed and activated
 * last, when it already has its target.
 */
#include "scenes/gameplay/LevelStart.h"

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "flight/FlightSystem.h"
#include "flight/FlightView.h"
#include "flight/PlayerController.h"
#include "scenes/gameplay/ZoneCamera.h"
#include "state/GameState.h"

namespace emberwing {

void LevelStart::begin(size_t k) {
  int n = state::GuiManager::dragon;
  // Dragons count from 1, so 0 or 5 falls back to dragon 1 and the index n - 1 stays within the
  // array.
  if (n < 1 || n > int(dragons.size())) {
    ew::log("GamePlay: no dragon chosen, flying dragon 1");
    n = 1;
  }
  if (k < layouts.size() && layouts[k]) layouts[k]->setActive(true);
  ew::SceneObject* dragon = dragons[size_t(n - 1)].get();
  if (!dragon) return;
  if (k < startPoints.size() && startPoints[k]) {
    const ew::Transform& s = startPoints[k]->transform();
    // Placed while still inactive, so the dragon wakes at its start point.
    dragon->transform().setPositionAndRotation(s.position(), s.rotation());
  }
  dragon->setActive(true);
  bindControls(*dragon);
  if (ew::SceneObject* cam = camera.get()) {
    // The offset is in world axes: a dragon at (100, 50, 0) puts the camera at (100, 55, -12),
    // whatever its heading.
    cam->transform().setPosition(dragon->transform().position() + ew::Vec3(0.f, 5.f, -12.f));
    cam->setActive(true);
  }
}

// The shared on-screen controls and cameras act on the dragon in play, bound once here.
void LevelStart::bindControls(ew::SceneObject& dragon) {
  ew::Ref<PlayerController> input = ew::ref(dragon.get<PlayerController>());
  ew::Ref<FlightSystem> flight = ew::ref(dragon.get<FlightSystem>());
  // The handlers hold Refs and test them, so a click after the dragon is gone does nothing.
  if (ew::Button* b = calibrate.get()) b->onClick = [input] {
    if (input) input->Adjust();
  };
  if (ew::Button* b = boost.get()) b->onClick = [flight] {
    if (flight) flight->boostme();
  };
  if (ZoneCamera* z = zoneCamera.get()) z->target = ew::ref(dragon);
  FlightView* view = camera ? camera->get<FlightView>() : nullptr;
  if (view) view->Target = ew::ref(dragon);
  if (input && view) input->View = ew::ref(view);
}

}  // namespace emberwing
