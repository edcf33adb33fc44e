#pragma once
// The gameplay scene's interface: the calibration panel (shown first, the scene waits behind it)
// and the gameplay panel with the on-screen controls: the steering stick (virtual axes), the fire
// buttons, the boost button with its counter, the speed-up hold button and the health bar.
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <vector>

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
inline constexpr char kFireButton[] = "Fire1";
inline constexpr char kPanelAdjust[] = "PanelAdjust";
inline constexpr char kGamePlayPanel[] = "GamePlayPanel";
inline constexpr char kPauseButton[] = "PauseButton";  // on the gameplay panel; Escape presses it
inline constexpr char kHelpButton[] = "HelpButton";
inline constexpr char kPausePanel[] = "PausePanel";
inline constexpr char kPauseResume[] = "PauseResume";
inline constexpr char kPauseOptions[] = "PauseOptions";
inline constexpr char kPauseRestart[] = "PauseRestart";
inline constexpr char kPauseHome[] = "PauseHome";
inline constexpr char kHelpPanel[] = "HelpPanel";
inline constexpr char kHelpResume[] = "HelpResume";
inline constexpr char kCompletedPanel[] = "CompletedPanel";
inline constexpr char kCompletedNext[] = "CompletedNext";
inline constexpr char kCompletedRestart[] = "CompletedRestart";
inline constexpr char kCompletedHome[] = "CompletedHome";
inline constexpr char kCompletedGhost[] = "CompletedGhost";  // "Race the ghost": the same level again
inline constexpr char kFailedPanel[] = "FailedPanel";
inline constexpr char kFailedContinue[] = "FailedContinue";
inline constexpr char kFailedRestart[] = "FailedRestart";
inline constexpr char kFailedHome[] = "FailedHome";

// A button of a panel and the command it sends to the level controller ("" : continuegame).
struct CommandButton {
  ew::Button* button = nullptr;
  const char* command = "";
};

struct GameplayUi {
  ew::SceneObject* panelAdjust = nullptr;
  ew::SceneObject* gamePlayPanel = nullptr;
  ew::Button* calibrate = nullptr;
  ew::SceneObject* boostButton = nullptr;
  ew::Text* boostCount = nullptr;
  ew::HoldButton* speedUp = nullptr;
  ew::Slider* health = nullptr;
  ew::Button* viewToggle = nullptr;
  ew::Button* fire = nullptr;  // the on-screen fire control (also the "Fire1" button)

  ew::SceneObject* pausePanel = nullptr;
  ew::Button* pauseOptions = nullptr;     // pause panel: opens the options over it
  ew::SceneObject* optionsPanel = nullptr;
  ew::SceneObject* helpPanel = nullptr;
  ew::SceneObject* completedPanel = nullptr;
  ew::SceneObject* failedPanel = nullptr;
  ew::SceneObject* continueButton = nullptr;
  ew::Text* coinsWon = nullptr;
  ew::Text* newBalance = nullptr;
  ew::Text* finishPlace = nullptr;   // completed panel: "1st"
  ew::Text* finishTime = nullptr;    // completed panel: the race time
  ew::Text* bestTime = nullptr;      // completed panel: the best of the layout and dragon before it
  ew::Text* timeDifference = nullptr;  // completed panel: "+1.130", "-0.250" or "NEW BEST"
  ew::SceneObject* raceGhost = nullptr;  // completed panel: "Race the ghost"
  ew::Text* failReason = nullptr;    // failed panel: why
  ew::Text* distanceLeft = nullptr;  // failed panel: how far the finish still was
  std::vector<CommandButton> commands;  // every panel button with its command
};

// Builds the canvas with every panel as a root object of `scene`. The level start binds the
// calibration and boost buttons to the dragon in play; the scene builder binds `commands`.
GameplayUi buildGameplayUi(ew::Scene& scene);

}  // namespace emberwing
