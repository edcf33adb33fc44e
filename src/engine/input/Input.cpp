/*
 * Turns SDL events and injected events into one per-frame state of keys, touches, controller, text
 * and tilt. beginFrame clears what lasted a single frame, drains the SDL queue, applies injected
 * events, runs the frame hooks and finally moves the emulated tilt. Both sources go through the
 * same setters (setKey, touchDown, touchUp, setAxis, setButton), which detect edges and note the
 * device last used. useSdlEvents opens and closes the SDL side; while it is off, injection alone
 * feeds keys, touches and controller.
 */
#include "engine/input/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace ew {

namespace {
constexpr float kStickDeadZone = 0.15f;
}  // namespace

Input::Input(Engine& engine) : engine_(&engine) {
  // updateTilt looks up the first four by these exact names; a name changed only here would read
  // as not held and that tilt direction would stop working.
  bindings_.define("Turn right", {{Key::Right, Key::D}, -1});
  bindings_.define("Turn left", {{Key::Left, Key::A}, -1});
  bindings_.define("Dive", {{Key::Up, Key::W}, -1});
  bindings_.define("Climb", {{Key::Down, Key::S}, -1});
  bindings_.define("Back", {{Key::Escape, std::nullopt}, -1});
  engine.addSystem(this);
}

// The engine must outlive this object, which still calls it here to unregister.
Input::~Input() {
  useSdlEvents(false);
  engine_->removeSystem(this);
}

// --- the frame --------------------------------------------------------------------------------

void Input::beginFrame() {
  rollFrame();
  if (sdl_) pumpSdl();
  applyInjected();
  // Indexed, because a hook that adds another may reallocate hooks_; the added one then runs in
  // this same frame.
  for (size_t i = 0; i < hooks_.size(); ++i) {
    auto fn = hooks_[i].second;  // a copy: a hook may add or remove hooks
    if (fn) fn();
    applyInjected();
  }
  // Last, so that keys set by injection or by a hook tilt in the same frame.
  updateTilt();
}

void Input::rollFrame() {
  down_.reset();
  typed_.clear();
  up_.reset();
  buttonsDown_.reset();
  // Ended touches have been visible for one frame by now. They go before the late ones below are
  // ended, which must stay for this frame.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
  for (Touch& t : touches_) t.phase = Touch::Phase::Stationary;
  auto late = std::move(endNextFrame_);
  endNextFrame_.clear();
  // Phases were reset to Stationary above, so touchUp now marks these Ended; if they were still
  // Began it would postpone them again.
  for (int id : late) touchUp(id);
}

void Input::startTextEntry() {
  if (textEntry_) return;
  // The wish is remembered even without SDL; useSdlEvents(true) acts on it when it starts.
  textEntry_ = true;
  if (sdl_) SDL_StartTextInput();
}

void Input::stopTextEntry() {
  if (!textEntry_) return;
  textEntry_ = false;
  if (sdl_) SDL_StopTextInput();
}

void Input::injectText(std::string utf8) {
  Injected e{Injected::Kind::Text, 0, {}, 0.f, false, {}};
  e.text = std::move(utf8);
  injected_.push_back(std::move(e));
}

void Input::applyInjected() {
  auto batch = std::move(injected_);
  injected_.clear();
  for (const Injected& e : batch) {
    switch (e.kind) {
      case Injected::Kind::Key: setKey(Key(e.code), e.down); break;
      case Injected::Kind::Touch: e.down ? touchDown(e.code, e.pos) : touchUp(e.code); break;
      case Injected::Kind::Axis:
        // setAxis indexes its array unchecked, so the range is tested here; setKey and setButton
        // test their own.
        if (e.code >= 0 && e.code < kAxes) setAxis(e.code, e.value);
        break;
      case Injected::Kind::Button: setButton(e.code, e.down); break;
      case Injected::Kind::Quit: quit_ = true; break;
      case Injected::Kind::Text: typed_ += e.text; break;
    }
  }
}

void Input::updateTilt() {
  auto held = [this](const char* action) { return actionHeld(action) ? 1.f : 0.f; };
  // Opposite keys cancel out. A held key plus a full stick gives 2, which TiltEmulator::update
  // clamps to 1.
  const float turn = held("Turn right") - held("Turn left") + controllerAxis(SDL_CONTROLLER_AXIS_LEFTX);
  // A stick pushed forward reads negative y in SDL; forward dives, as Up/W does.
  const float pitch = held("Dive") - held("Climb") - controllerAxis(SDL_CONTROLLER_AXIS_LEFTY);
  tilt_.update(turn, pitch, engine_->time().unscaledDeltaTime);
}

// --- state changes ----------------------------------------------------------------------------

void Input::setKey(Key k, bool down) {
  if (!valid(k)) return;
  const size_t i = size_t(k);
  // Only a change of state counts, so a repeated press gives no second keyDown. A press and
  // release within one frame leaves both down_ and up_ set, with held_ false.
  if (down && !held_[i]) {
    lastDevice_ = InputDevice::Keyboard;
    held_[i] = true;
    down_[i] = true;
  } else if (!down && held_[i]) {
    held_[i] = false;
    up_[i] = true;
  }
}

void Input::touchDown(int id, Vec2 pos) {
  for (Touch& t : touches_) {
    if (t.id != id || t.phase == Touch::Phase::Ended) continue;
    // A touch that began this frame stays Began when it moves, or readers would miss its start.
    if (t.position != pos && t.phase != Touch::Phase::Began) t.phase = Touch::Phase::Moved;
    t.position = pos;
    return;
  }
  // An ended touch may still be listed under this id; dropping it keeps ids unique, so touch()
  // finds the new one.
  std::erase_if(touches_, [id](const Touch& t) { return t.id == id; });
  touches_.push_back({id, pos, Touch::Phase::Began});
  lastDevice_ = InputDevice::Pointer;
}

void Input::touchUp(int id) {
  for (Touch& t : touches_) {
    if (t.id != id || t.phase == Touch::Phase::Ended) continue;
    if (t.phase == Touch::Phase::Began) {
      // Down and up within one frame: readers still see it begin, and it ends next frame.
      if (std::find(endNextFrame_.begin(), endNextFrame_.end(), id) == endNextFrame_.end()) endNextFrame_.push_back(id);
    } else {
      t.phase = Touch::Phase::Ended;
    }
    return;
  }
}

void Input::setAxis(int axis, float value) {
  // The caller guarantees that axis is within 0..kAxes-1.
  axes_[axis] = std::clamp(value, -1.f, 1.f);
  if (std::abs(axes_[axis]) > 0.5f) lastDevice_ = InputDevice::Controller;  // a real push, not drift
}

void Input::setButton(int b, bool down) {
  if (b < 0 || b >= kButtons) return;
  if (down && !buttons_[size_t(b)]) {
    buttonsDown_[size_t(b)] = true;
    lastDevice_ = InputDevice::Controller;
  }
  buttons_[size_t(b)] = down;
}

// --- queries ----------------------------------------------------------------------------------

const Touch* Input::touch(int id) const {
  for (const Touch& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

std::optional<Vec3> Input::physicalAcceleration(const Vec3& g) {
  Vec3 out;
  for (int i = 0; i < 3; ++i) {
    // Tested before clamping, because std::clamp would pass a NaN through and turn an infinity
    // into a plausible 16 g.
    if (!std::isfinite(g[i])) return std::nullopt;
    out[i] = std::clamp(g[i], -kMaxAccelerationG, kMaxAccelerationG);
  }
  return out;
}

void Input::setAcceleration(const Vec3& g) {
  const std::optional<Vec3> a = physicalAcceleration(g);
  if (!a) return;
  accelOverride_ = *a;
  hasAccelOverride_ = true;
}

Vec3 Input::acceleration() const {
  if (hasAccelOverride_) return accelOverride_;
  // Until the first sensor event arrives this is the initial (0, 0, -1).
  if (sensor_) return sensorAccel_;
  return tilt_.acceleration();
}

float Input::controllerAxis(int axis) const {
  if (axis < 0 || axis >= kAxes) return 0.f;
  // With a dead zone of 0.15, a raw -0.575 becomes -(0.575 - 0.15) / 0.85 = -0.5. Output starts
  // from 0 at the edge of the zone, so there is no jump.
  const float v = axes_[axis];
  if (std::abs(v) < kStickDeadZone) return 0.f;
  // Rescale past the dead zone so that the output still spans 0..1.
  return std::copysign((std::abs(v) - kStickDeadZone) / (1.f - kStickDeadZone), v);
}

bool Input::controllerButton(int b) const { return b >= 0 && b < kButtons && buttons_[size_t(b)]; }
bool Input::controllerButtonDown(int b) const { return b >= 0 && b < kButtons && buttonsDown_[size_t(b)]; }

void Input::setScreenSize(Vec2 s) {
  // A size below one pixel is ignored and the last one kept, since finger positions are scaled by
  // it.
  if (s.x >= 1.f && s.y >= 1.f) screen_ = s;
}

// --- injection --------------------------------------------------------------------------------

void Input::injectKey(Key k, bool down) { injected_.push_back({Injected::Kind::Key, int(k), {}, 0.f, down, {}}); }
void Input::injectTouch(int id, Vec2 pos, bool down) { injected_.push_back({Injected::Kind::Touch, id, pos, 0.f, down, {}}); }
void Input::injectControllerAxis(int axis, float v) { injected_.push_back({Injected::Kind::Axis, axis, {}, v, false, {}}); }
void Input::injectControllerButton(int b, bool down) { injected_.push_back({Injected::Kind::Button, b, {}, 0.f, down, {}}); }
void Input::injectQuit() { injected_.push_back({Injected::Kind::Quit, 0, {}, 0.f, true, {}}); }

int Input::addFrameHook(std::function<void()> fn) {
  // Handles count up from 1 and are not reused after a removal, so an old handle can't remove a
  // newer hook.
  hooks_.emplace_back(++lastHook_, std::move(fn));
  return lastHook_;
}

void Input::removeFrameHook(int handle) {
  std::erase_if(hooks_, [handle](const auto& h) { return h.first == handle; });
}

// --- SDL --------------------------------------------------------------------------------------

void Input::useSdlEvents(bool on) {
  if (on == sdl_) return;
  if (on) {
    // Events are the one subsystem that is required; on failure sdl_ stays false and a later call
    // may try again.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
      log("Input: SDL events could not be started; input comes from injection only");
      return;
    }
    sdl_ = true;
    // Controllers and sensors are optional: without them the keyboard and the emulation remain.
    sdlDevices_ = 0;
    for (uint32_t sub : {uint32_t(SDL_INIT_GAMECONTROLLER), uint32_t(SDL_INIT_SENSOR)})
      if (SDL_InitSubSystem(sub) == 0) sdlDevices_ |= sub;
    openDevices();
    // Text arrives only while a field asks for it (a phone would otherwise keep its keyboard up).
    if (textEntry_) SDL_StartTextInput(); else SDL_StopTextInput();
  } else {
    // Devices are closed before the subsystems that own them, and only the optional subsystems
    // that did start are quit.
    closeDevices();
    if (sdlDevices_) SDL_QuitSubSystem(sdlDevices_);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    sdlDevices_ = 0;
    sdl_ = false;
  }
}

void Input::openDevices() {
  if (sdlDevices_ & SDL_INIT_SENSOR) {
    // Stops at the first accelerometer that opens; one that fails to open leaves sensor_ null and
    // the search goes on.
    for (int i = 0; i < SDL_NumSensors() && !sensor_; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) sensor_ = SDL_SensorOpen(i);
  }
  if (sdlDevices_ & SDL_INIT_GAMECONTROLLER) {
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
      if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
  }
}

void Input::closeDevices() {
  if (controller_) SDL_GameControllerClose(controller_);
  if (sensor_) SDL_SensorClose(sensor_);
  controller_ = nullptr;
  sensor_ = nullptr;
}

void Input::pumpSdl() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleSdl(e);
}

int Input::fingerTouchId(SDL_FingerID f, bool forget) {
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i].first != f) continue;
    const int id = fingers_[i].second;
    if (forget) fingers_.erase(fingers_.begin() + long(i));
    return id;
  }
  // Takes the lowest id no tracked finger has: with fingers on 1 and 2, lifting the first frees 1
  // for the next finger.
  int id = 1;  // 0 is the mouse
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](auto& p) { return p.second == id; })) ++id;
  if (!forget) fingers_.emplace_back(f, id);
  return id;
}

void Input::handleSdl(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) setScreenSize({float(e.window.data1), float(e.window.data2)});
      if (listener_) listener_(e);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is kept out of the key state, but the listener below still receives it.
      if (!e.key.repeat)
        if (auto k = keyFromScancode(e.key.keysym.scancode)) setKey(*k, e.type == SDL_KEYDOWN);
      if (listener_) listener_(e);
      break;
    case SDL_TEXTINPUT:
      if (textEntry_) typed_ += e.text.text;
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also synthesizes mouse events from fingers; without this test one finger would show up
      // as two touches.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        touchDown(kMouseTouch, {float(e.button.x), float(e.button.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) touchUp(kMouseTouch);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && touch(kMouseTouch)) touchDown(kMouseTouch, {float(e.motion.x), float(e.motion.y)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
      // SDL gives finger positions as 0..1 of the window: 0.5 across a 1280-pixel screen is x =
      // 640.
      touchDown(fingerTouchId(e.tfinger.fingerId, false), {e.tfinger.x * screen_.x, e.tfinger.y * screen_.y});
      break;
    case SDL_FINGERUP: touchUp(fingerTouchId(e.tfinger.fingerId, true)); break;
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, as the open call wants; in the removal event below it is
      // an instance id.
      if (!controller_) controller_ = SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        // No further events come from a removed controller, so a stick or button held at that
        // moment would stay held.
        std::fill(std::begin(axes_), std::end(axes_), 0.f);
        buttons_.reset();
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      // The lowest raw value, -32768, lands just below -1 and is clamped in setAxis.
      if (e.caxis.axis < kAxes) setAxis(e.caxis.axis, float(e.caxis.value) / 32767.f);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: setButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); break;
    case SDL_SENSORUPDATE:
      // SDL reports the reaction to gravity in m/s^2; we report gravity itself, in g.
      if (sensor_ && e.sensor.which == SDL_SensorGetInstanceID(sensor_)) {
        // Lying flat with the screen up, a device reads about (0, 0, 9.81), which becomes (0, 0,
        // -1).
        const Vec3 g = -Vec3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) / SDL_STANDARD_GRAVITY;
        if (const std::optional<Vec3> a = physicalAcceleration(g)) sensorAccel_ = *a;  // a bad reading keeps the last
      }
      break;
    default: break;
  }
}

}  // namespace ew
