/*
 * Merges several sources into named axes and buttons: values stored by on-screen controls or other
 * callers, bound keys, and for axes the controller's right stick. The on-screen stick and button
 * write through setAxis and setButton, and the sources are combined only when someone reads, so
 * none overwrites another. Without an Input the stored values still answer. The object registers
 * itself with the engine for its whole life, so the engine must outlive it.
 */
#include "platform/touch/TouchControls.h"

#include "engine/render/Texture.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace emberwing::platform {

using ew::Key;

namespace {

// The input with the larger magnitude (the first on a tie).
float strongest(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

// SDL's cursor calls need the video subsystem; without it the cursor setters only record their
// flags.
bool videoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

TouchControls::TouchControls(ew::Engine& engine) : engine_(&engine) {
  // The keys and buttons behind the virtual controls, rebindable like every action.
  if (ew::Input* in = ew::Input::of(engine)) {
    ew::Bindings& b = in->bindings();
    b.define(kFireAction, {{Key::Space, Key::LeftCtrl}, SDL_CONTROLLER_BUTTON_A});
    b.define(kSwapAction, {{Key::X, Key::Return}, SDL_CONTROLLER_BUTTON_B});
    // The axis actions take no controller button (-1 is SDL's invalid button), as stickAxis reads
    // the right stick for the same two axes.
    b.define(kAxisLeftAction, {{Key::Q, std::nullopt}, -1});
    b.define(kAxisRightAction, {{Key::E, std::nullopt}, -1});
    b.define(kAxisUpAction, {{Key::R, std::nullopt}, -1});
    b.define(kAxisDownAction, {{Key::F, std::nullopt}, -1});
    b.define(kCameraAction, {{Key::C, std::nullopt}, -1});
  }
  engine.addSystem(this);
}
TouchControls::~TouchControls() { engine_->removeSystem(this); }

// --- axes -------------------------------------------------------------------------------------

float TouchControls::keyAxis(const std::string& name) const {
  const ew::Input* in = ew::Input::of(*engine_);
  if (!in) return 0.f;
  // Both keys held cancel out to 0.
  auto pair = [in](const char* minus, const char* plus) { return (in->actionHeld(plus) ? 1.f : 0.f) - (in->actionHeld(minus) ? 1.f : 0.f); };
  if (name == "Horizontal") return pair(kAxisLeftAction, kAxisRightAction);
  if (name == "Vertical") return pair(kAxisDownAction, kAxisUpAction);
  return 0.f;
}

float TouchControls::stickAxis(const std::string& name) const {
  const ew::Input* in = ew::Input::of(*engine_);
  if (!in) return 0.f;
  if (name == "Horizontal") return in->controllerAxis(SDL_CONTROLLER_AXIS_RIGHTX);
  if (name == "Vertical") return -in->controllerAxis(SDL_CONTROLLER_AXIS_RIGHTY);  // SDL: up is negative
  return 0.f;
}

float TouchControls::axis(const std::string& name) const {
  auto it = axes_.find(name);
  const float set = it == axes_.end() ? 0.f : it->second;
  // The strongest push wins rather than the sum: stored 0.3, key -1 and stick 0.5 give -1. On a
  // tie the stored value comes before the key, and the key before the stick.
  return std::clamp(strongest(strongest(set, keyAxis(name)), stickAxis(name)), -1.f, 1.f);
}

void TouchControls::setAxis(const std::string& name, float value) {
  // NaN would pass through clamp and then win in strongest, since no comparison with it is true,
  // so it is stored as 0.
  axes_[name] = std::isnan(value) ? 0.f : std::clamp(value, -1.f, 1.f);
}

// --- buttons ----------------------------------------------------------------------------------

bool TouchControls::keyHeld(const std::string& name) const {
  const ew::Input* in = ew::Input::of(*engine_);
  if (!in) return false;
  if (name == "Fire1") return in->actionHeld(kFireAction);
  if (name == "Fire2") return in->actionHeld(kSwapAction);
  return false;
}

bool TouchControls::keyPressed(const std::string& name) const {
  const ew::Input* in = ew::Input::of(*engine_);
  if (!in) return false;
  if (name == "Fire1") return in->actionDown(kFireAction);
  if (name == "Fire2") return in->actionDown(kSwapAction);
  return false;
}

bool TouchControls::buttonHeld(const std::string& name) const {
  auto it = held_.find(name);
  return (it != held_.end() && it->second) || keyHeld(name);
}

bool TouchControls::buttonPressed(const std::string& name) const {
  auto it = pressedFrame_.find(name);
  // A stored press counts only in the frame it was recorded, so nothing has to clear it.
  return (it != pressedFrame_.end() && it->second == frame()) || keyPressed(name);
}

void TouchControls::setButton(const std::string& name, bool held) {
  bool& h = held_[name];
  // Only the change from up to down records a press, so repeating held = true does not press
  // again. Release leaves the record, so a tap that starts and ends within one frame still reads
  // as pressed.
  if (held && !h) pressedFrame_[name] = frame();
  h = held;
}

// Gives a one-frame press without touching the held state, so no release has to follow.
void TouchControls::pressButton(const std::string& name) { pressedFrame_[name] = frame(); }

bool TouchControls::keyDown(Key k) const {
  const ew::Input* in = ew::Input::of(*engine_);
  if (!in) return false;
  // C and Escape are the camera and back actions, on whatever the player bound them to.
  if (k == Key::C) return in->actionDown(kCameraAction);
  if (k == Key::Escape) return in->actionDown(kBackAction);
  return in->keyDown(k);
}

// --- cursor -----------------------------------------------------------------------------------

void TouchControls::setCursorVisible(bool on) {
  cursorVisible_ = on;
  if (videoUp()) SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

void TouchControls::setCursorLocked(bool on) {
  cursorLocked_ = on;
  if (videoUp()) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

// --- on-screen controls -----------------------------------------------------------------------

void VirtualStick::dragTo(ew::Vec2 p, const ew::Rect& px) {
  const ew::Vec2 centre{px.x + px.w * 0.5f, px.y + px.h * 0.5f};
  // The floor of 1 pixel keeps an empty rectangle or zero travel from dividing by zero. A 200 by
  // 160 rectangle with travel 0.5 has a reach of 40, so a touch 20 right of and 20 above the
  // centre gives (0.5, 0.5).
  const float reach = std::max(std::min(px.w, px.h) * 0.5f * travel, 1.f);
  ew::Vec2 v = (p - centre) / reach;
  v.y = -v.y;  // screen y grows down; the stick's up is +1
  const float len = glm::length(v);
  // Past the rim only the length is cut, not the direction: (3, 4) becomes (0.6, 0.8).
  value_ = len > 1.f ? v / len : v;
  publish();
}

void VirtualStick::recentre() {
  // A stick already at rest publishes nothing, so it leaves alone an axis value someone else has
  // set.
  if (value_ == ew::Vec2(0.f)) return;
  value_ = ew::Vec2(0.f);
  publish();
}

void VirtualStick::publish() {
  TouchControls* tc = TouchControls::of(engine());
  if (!tc) return;
  tc->setAxis(horizontalAxis, value_.x);
  tc->setAxis(verticalAxis, value_.y);
}

void VirtualStick::draw(ew::DrawList& out, const ew::Rect& px, float) const {
  out.rect(px, baseColor, ew::discTexture());
  const float knob = std::min(px.w, px.h) * 0.4f;
  const float reach = std::min(px.w, px.h) * 0.5f * travel;
  // Undoes dragTo's mapping, flipping y back to screen direction, so the knob follows the finger
  // up to the rim.
  const ew::Vec2 c{px.x + px.w * 0.5f + value_.x * reach, px.y + px.h * 0.5f - value_.y * reach};
  out.rect({c.x - knob * 0.5f, c.y - knob * 0.5f, knob, knob}, knobColor, ew::discTexture());
}

void VirtualButton::pressChanged(bool down) {
  if (auto* tc = TouchControls::of(engine())) tc->setButton(buttonName, down);
}

}  // namespace emberwing::platform
