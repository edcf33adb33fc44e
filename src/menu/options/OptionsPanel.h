#pragma once
// The options screen: music and effects volume, steering sensitivity and inversion, the touch
// controls' size and hand, the screen (full screen, window size, vsync, frame cap, a frame-rate
// read-out), a colour-blind safe HUD, and a page that rebinds every action's keys and controller
// button. Every change is stored at once and put into effect from the next
// frame. Any screen hosts it: build it under a canvas; `onBack` is what its back control does.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "state/Settings.h"

namespace ew {
class Button;
class SceneObject;
class Slider;
class Text;
}  // namespace ew

namespace emberwing {

inline constexpr char kOptionsPanel[] = "OptionsPanel";
inline constexpr char kKeysPage[] = "KeysPage";

class OptionsPanel : public ew::Component {
 public:
  struct BindingRow {
    std::string action;
    ew::Button* keys[2] = {nullptr, nullptr};
    ew::Button* pad = nullptr;
    ew::Text* conflict = nullptr;
  };

  std::function<void()> onBack;
  ew::Slider *music = nullptr, *effects = nullptr, *tilt = nullptr, *controls = nullptr;
  ew::Text *musicValue = nullptr, *effectsValue = nullptr, *tiltValue = nullptr, *controlsValue = nullptr;
  ew::Button *invertTurn = nullptr, *invertPitch = nullptr, *leftHanded = nullptr, *fullscreen = nullptr, *windowSize = nullptr,
             *vsync = nullptr, *fpsCap = nullptr, *showFps = nullptr, *palette = nullptr;
  ew::SceneObject *mainPage = nullptr, *keysPage = nullptr;
  ew::Text* keysPrompt = nullptr;
  std::vector<BindingRow> rows;

  void onEnable() override;
  void update() override;
  void lateUpdate() override;

  // What the controls do (public for the buttons and for tests).
  void change(const std::function<void(Settings&)>& edit);
  void showKeys(bool shown);
  // Waits for the next key or controller button for slot 0/1 (keys) or 2 (the pad button).
  void listen(size_t row, int slot);
  void resetKeys();
  bool listening() const { return listenRow_ >= 0; }

 private:
  void refresh();
  void refreshBindings();
  void bindPressed();
  void holdFocus(bool hold);
  int listenRow_ = -1, listenSlot_ = 0;
  int64_t listenFrame_ = -1;
  bool backPressed_ = false;  // Escape this frame: acted on after every update  // the frame the listening began: its own press is not the answer
};

OptionsPanel& buildOptionsPanel(ew::SceneObject& parent);
// The options on a screen of their own (--scene Options): back goes to the main menu.
void buildOptionsScene(ew::Scene& scene);

}  // namespace emberwing
