#pragma once
// The player input on the player's dragon: every frame it feeds the calibrated device tilt and
// the virtual axes "Horizontal" / "Vertical" to the flight model, fires and cycles the kit's
// weapons ("Fire1" held, "Fire2" pressed) and passes key C to the chase camera.
//
// When the dragon starts the scene freezes (time scale 0) behind the calibration panel until the
// calibration button calls Adjust, which takes the device's attitude as neutral.
//
// Scene configures: PanelAdjust (calibration panel, shown at start), GamePlay (the panel with the
// on-screen controls, hidden at start), the calibration button bound to Adjust, optionally
// SimpleControl. The dragon's object must carry the FlightSystem.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace ew {
class SceneObject;
}

namespace emberwing {

class FlightSystem;
class FlightView;

class PlayerController : public ew::Component {
 public:
  ew::Ref<FlightSystem> flight;
  ew::Ref<FlightView> View;
  bool Active = true;           // the combat HUD clears it while its menus are up
  bool SimpleControl = false;   // self-levelling steering, copied to the flight model
  bool directVelBack = false;   // the flight model's DirectVelocity when this component started
  ew::Mat4 baseMatrix{0.f};     // calibration; all zeros until the first Adjust
  ew::Ref<ew::SceneObject> PanelAdjust;
  ew::Ref<ew::SceneObject> GamePlay;

  // The device acceleration turned by the calibration: (0, 0, -1) when held as at calibration,
  // (0, 0, 0) before the first calibration.
  ew::Vec3 AdjustedAccelerometer() const;
  ew::Vec3 steeringTilt() const;
  // Takes the current device attitude as neutral, swaps the panels and unfreezes the scene.
  void Adjust();

  void start() override;
  void update() override;

 private:
  ew::Vec3 rawAcceleration() const;
  void controlStep(FlightSystem& f);
  void weapons(FlightSystem& f);
};

}  // namespace emberwing
