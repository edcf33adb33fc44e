#pragma once
// The touch-controls package the game reads: named virtual axes and buttons fed by on-screen
// controls, the keyboard, a game controller and input scripts.
//
// Keyboard (clear of the tilt keys, arrows and W A S D):
//   Q / E              Horizontal -1 / +1
//   R / F              Vertical   +1 / -1
//   Space, Left Ctrl   Fire1 held
//   X, Return          Fire2 pressed
// First game controller: right stick -> Horizontal / Vertical (stick up = +1), A -> Fire1 (held),
// B -> Fire2 (pressed).
// Each axis reads the strongest of its sources (set value, keys, stick), clamped to -1..1.
// A button is held while any source holds it; it is "pressed" in the frame it went down from any
// source, or pressButton() was called.
#include <string>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

namespace emberwing::platform {

// The actions behind Fire1, Fire2 and the two touch axes, as the options screen lists them.
inline constexpr char kFireAction[] = "Fire";
inline constexpr char kSwapAction[] = "Swap weapon";
inline constexpr char kAxisLeftAction[] = "Touch axis left";
inline constexpr char kAxisRightAction[] = "Touch axis right";
inline constexpr char kAxisUpAction[] = "Touch axis up";
inline constexpr char kAxisDownAction[] = "Touch axis down";
inline constexpr char kCameraAction[] = "Camera";
inline constexpr char kBackAction[] = "Back";  // defined by the engine's input

class TouchControls : public ew::VirtualControls {
 public:
  explicit TouchControls(ew::Engine& engine);  // registers itself
  ~TouchControls() override;
  TouchControls(const TouchControls&) = delete;
  TouchControls& operator=(const TouchControls&) = delete;
  static TouchControls* of(ew::Engine& engine) { return engine.system<TouchControls>(); }

  float axis(const std::string& name) const override;  // "Horizontal", "Vertical": -1..1; unknown -> 0
  bool buttonHeld(const std::string& name) const override;
  bool buttonPressed(const std::string& name) const override;  // went down this frame
  bool keyDown(ew::Key k) const;

  void setCursorVisible(bool on);
  bool cursorVisible() const { return cursorVisible_; }
  void setCursorLocked(bool on);
  bool cursorLocked() const { return cursorLocked_; }

  // What on-screen controls and input scripts call.
  void setAxis(const std::string& name, float value) override;
  void setButton(const std::string& name, bool held) override;
  void pressButton(const std::string& name) override;  // a tap: pressed this frame, not held

  ew::Engine& engine() const { return *engine_; }

 private:
  float keyAxis(const std::string& name) const;
  float stickAxis(const std::string& name) const;
  bool keyHeld(const std::string& name) const;
  bool keyPressed(const std::string& name) const;
  int64_t frame() const { return engine_->time().frameCount; }

  ew::Engine* engine_;
  std::unordered_map<std::string, float> axes_;
  std::unordered_map<std::string, bool> held_;
  std::unordered_map<std::string, int64_t> pressedFrame_;
  bool cursorVisible_ = true, cursorLocked_ = false;
};

// An on-screen stick: dragging from its centre sets the two axes (up = +1 on the vertical axis),
// releasing recentres them. The knob travels `size * 0.5 * travel` from the centre at most.
class VirtualStick : public ew::Widget {
 public:
  std::string horizontalAxis = "Horizontal", verticalAxis = "Vertical";
  float travel = 1.f;
  ew::Vec4 baseColor{1.f, 1.f, 1.f, 0.25f}, knobColor{1.f, 1.f, 1.f, 0.6f};

  ew::Vec2 value() const { return value_; }
  void draw(ew::DrawList& out, const ew::Rect& px, float scale) const override;
  bool acceptsPointer() const override { return true; }
  void pointerDown(const ew::Touch& t, const ew::Rect& px) override { dragTo(t.position, px); }
  void pointerMove(const ew::Touch& t, const ew::Rect& px) override { dragTo(t.position, px); }
  void pointerUp(const ew::Touch&, const ew::Rect&, bool) override { recentre(); }
  void pointerCancel() override { recentre(); }
  void onDisable() override { recentre(); }

 private:
  void dragTo(ew::Vec2 p, const ew::Rect& px);
  void recentre();
  void publish();
  ew::Vec2 value_{0.f};
};

// An on-screen button feeding a named button ("Fire1", "Fire2"): held while pressed.
class VirtualButton : public ew::Button {
 public:
  std::string buttonName;
  VirtualButton() = default;
  explicit VirtualButton(std::string name) : buttonName(std::move(name)) {}

 protected:
  void pressChanged(bool down) override;
};

}  // namespace emberwing::platform
