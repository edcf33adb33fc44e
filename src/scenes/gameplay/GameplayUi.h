#pragma once
// The gameplay scene's interface: the calibration panel (shown first, the scene waits behind it)
// and the gameplay panel with the on-screen controls: the steering stick (virtual axes), the fire
// buttons, the boost button with its counter, the speed-up hold button and the health bar.
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace ew {
class Button;
class HoldButton;
class Slider;
class Text;
}  // namespace ew

namespace emberwing {

// Object names the autopilot and tests look up.
inline constexpr char kCalibrateButton[] = "CalibrateButton";
inline constexpr char kBoostButton[] = "BoostButton";
inline constexpr char kSpeedUpButton[] = "SpeedUpButton";
inline constexpr char kPanelAdjust[] = "PanelAdjust";
inline constexpr char kGamePlayPanel[] = "GamePlayPanel";

struct GameplayUi {
  ew::SceneObject* panelAdjust = nullptr;
  ew::SceneObject* gamePlayPanel = nullptr;
  ew::Button* calibrate = nullptr;
  ew::SceneObject* boostButton = nullptr;
  ew::Text* boostCount = nullptr;
  ew::HoldButton* speedUp = nullptr;
  ew::Slider* health = nullptr;
  ew::Button* viewToggle = nullptr;
};

// Builds the canvas with both panels as a root object of `scene`. The level start binds the
// calibration and boost buttons to the dragon in play.
GameplayUi buildGameplayUi(ew::Scene& scene);

}  // namespace emberwing
