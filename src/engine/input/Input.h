#pragma once
// Input: keys, touches (the mouse is touch 0), device acceleration, game controllers, window close.
//
// A System: beginFrame() gathers this frame's events. It must be the first system the app adds, so
// that everything reading input in beginFrame (UiSystem, Gui) sees the current frame.
// Sources: SDL events when windowed (useSdlEvents(true)), nothing headless; in both cases anything
// injected (input scripts, tests, an autopilot) is applied at the next beginFrame.
//
// Acceleration (see engine/input/Tilt.h for the axes and the calibration), first that applies:
//   1. an injected value (setAcceleration) until clearAccelerationOverride()
//   2. an SDL accelerometer, when the device has one
//   3. an emulated phone: arrow keys / W A S D or the first controller's left stick tilt it about
//      its resting attitude, and it eases back when released. Right/D turns right (x > 0);
//      Up/W tilts the top edge away = dive (calibrated y > 0); Down/S = climb (calibrated y < 0).
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_sensor.h>

#include <bitset>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Bindings.h"
#include "engine/input/Key.h"
#include "engine/input/Tilt.h"
#include "engine/math/Math.h"

namespace ew {

struct Touch {
  enum class Phase { Began, Moved, Stationary, Ended };
  int id = 0;
  Vec2 position{0.f};  // pixels, origin top-left
  Phase phase = Phase::Began;
};

// What the player touched last: on-screen controls make way for a keyboard or a controller.
enum class InputDevice { None, Keyboard, Pointer, Controller };

class Input : public System {
 public:
  SystemPhase phase() const override { return SystemPhase::Input; }
  static constexpr int kMouseTouch = 0;

  explicit Input(Engine& engine);  // registers itself
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  static Input* of(Engine& engine) { return engine.system<Input>(); }

  void beginFrame() override;

  // --- keys
  bool key(Key k) const { return valid(k) && held_[size_t(k)]; }
  bool keyDown(Key k) const { return valid(k) && down_[size_t(k)]; }  // went down this frame
  bool keyUp(Key k) const { return valid(k) && up_[size_t(k)]; }      // went up this frame
  bool anyKeyDown() const { return down_.any(); }

  // --- touches: those down this frame, plus those that ended this frame (phase Ended)
  const std::vector<Touch>& touches() const { return touches_; }

  // --- actions: what the keys and controller buttons are bound to. The engine defines the
  // emulated tilt's four ("Turn right", "Turn left", "Dive", "Climb") and "Back"; the game adds
  // its own.
  Bindings& bindings() { return bindings_; }
  const Bindings& bindings() const { return bindings_; }
  bool actionHeld(const std::string& action) const { return bindings_.held(*this, action); }
  bool actionDown(const std::string& action) const { return bindings_.pressed(*this, action); }

  // --- text entry
  // Text typed this frame (UTF-8), as the keyboard layout or input method composed it.
  const std::string& typedText() const { return typed_; }
  // Asks the platform for text (on a phone: its on-screen keyboard) until stopTextEntry().
  void startTextEntry();
  void stopTextEntry();
  bool textEntryActive() const { return textEntry_; }
  const Touch* touch(int id) const;

  // --- device acceleration, in g
  Vec3 acceleration() const;
  bool hasAccelerometer() const { return sensor_ != nullptr; }
  const TiltEmulator& tiltEmulator() const { return tilt_; }

  // --- the first game controller (SDL_GameControllerAxis / SDL_GameControllerButton numbering)
  float controllerAxis(int axis) const;  // -1..1, dead zone applied
  bool controllerButton(int b) const;
  bool controllerButtonDown(int b) const;  // went down this frame
  bool hasController() const { return controller_ != nullptr; }

  // The device of the latest key press, touch or mouse press, or controller button / stick push.
  InputDevice lastDevice() const { return lastDevice_; }

  bool quitRequested() const { return quit_; }

  // --- back end
  void useSdlEvents(bool on);  // pump SDL_PollEvent in beginFrame (opens controllers and the accelerometer)
  bool usingSdlEvents() const { return sdl_; }
  // Receives every SDL window event (resize, focus) and key event, so the window can handle F11.
  void setEventListener(std::function<void(const SDL_Event&)> fn) { listener_ = std::move(fn); }

  // What a real accelerometer can report, per axis, in g (phones measure up to 8 or 16 g).
  static constexpr float kMaxAccelerationG = 16.f;
  // `g` clamped to that range per axis; nothing when an axis is NaN or infinite.
  static std::optional<Vec3> physicalAcceleration(const Vec3& g);

  // --- injection, applied at the next beginFrame in the order given
  void injectKey(Key k, bool down);
  void injectTouch(int id, Vec2 pos, bool down);  // down: begins or moves the touch; up: ends it
  void injectControllerAxis(int axis, float value);
  void injectControllerButton(int b, bool down);
  void injectQuit();
  void injectText(std::string utf8);
  // In g; clamped to the physical range, and a reading with a NaN or an infinity is refused.
  void setAcceleration(const Vec3& g);
  void clearAccelerationOverride() { hasAccelOverride_ = false; }
  bool accelerationOverridden() const { return hasAccelOverride_; }

  // Called inside beginFrame, after the frame's events were gathered; whatever they inject is
  // applied at once (the input script player uses this). Returns a handle for removeFrameHook.
  int addFrameHook(std::function<void()> fn);
  void removeFrameHook(int handle);

  // --- the screen the pixel coordinates refer to
  Vec2 screenSize() const { return screen_; }
  void setScreenSize(Vec2 s);

  Engine& engine() const { return *engine_; }

 private:
  struct Injected {
    enum class Kind { Key, Touch, Axis, Button, Quit, Text } kind;
    int code = 0;
    Vec2 pos{0.f};
    float value = 0.f;
    bool down = false;
    std::string text;
  };
  static bool valid(Key k) { return int(k) >= 0 && int(k) < kKeyCount; }
  void rollFrame();
  void pumpSdl();
  void handleSdl(const SDL_Event& e);
  void applyInjected();
  void setKey(Key k, bool down);
  void touchDown(int id, Vec2 pos);
  void touchUp(int id);
  int fingerTouchId(SDL_FingerID f, bool forget);
  void setAxis(int axis, float value);
  void setButton(int b, bool down);
  void updateTilt();
  void openDevices();
  void closeDevices();

  static constexpr int kAxes = 6, kButtons = 21;
  Engine* engine_;
  std::bitset<kKeyCount> held_, down_, up_;
  std::vector<Touch> touches_;
  Bindings bindings_;
  std::string typed_;
  bool textEntry_ = false;
  std::vector<int> endNextFrame_;  // touches that began and ended within one frame
  std::vector<std::pair<SDL_FingerID, int>> fingers_;  // SDL finger -> touch id
  std::vector<Injected> injected_;
  std::vector<std::pair<int, std::function<void()>>> hooks_;
  int lastHook_ = 0;
  float axes_[kAxes] = {};
  std::bitset<kButtons> buttons_, buttonsDown_;
  Vec3 sensorAccel_{0.f, 0.f, -1.f};
  Vec3 accelOverride_{0.f, 0.f, -1.f};
  bool hasAccelOverride_ = false;
  TiltEmulator tilt_;
  bool quit_ = false;
  InputDevice lastDevice_ = InputDevice::None;
  bool sdl_ = false;
  uint32_t sdlDevices_ = 0;  // the optional SDL subsystems that started
  SDL_GameController* controller_ = nullptr;
  SDL_Sensor* sensor_ = nullptr;
  std::function<void(const SDL_Event&)> listener_;
  Vec2 screen_{1280.f, 720.f};
};

}  // namespace ew
