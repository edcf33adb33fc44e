/*
 * Records play as a script of events stamped with frame numbers. Pointer events arrive through the
 * UI observer as they happen, while afterGui samples controls, keys, text and acceleration. Both
 * routes end in add, which uses sampledFrame_ to choose the frame. The script is saved on
 * destruction if a file was given.
 */
#include "engine/replay/InputRecorder.h"

#include <algorithm>
#include <cctype>

#include "engine/input/Input.h"
#include "engine/input/VirtualControls.h"
#include "engine/log/Log.h"
#include "engine/ui/UiSystem.h"

namespace ew {

namespace {
// A name the script format reads back as written.
bool scriptable(const std::string& name) {
  // The casts matter: isspace is undefined for negative char values, which UTF-8 bytes can be.
  // Spaces inside a name are accepted.
  if (name.empty() || std::isspace(static_cast<unsigned char>(name.front())) || std::isspace(static_cast<unsigned char>(name.back())))
    return false;
  return name.find_first_of("#\n\r") == std::string::npos;
}
}  // namespace

// Keeps a pointer to the engine and hands `this` to the UI observer, so the engine must outlive
// the recorder.
InputRecorder::InputRecorder(Engine& engine, std::filesystem::path file) : engine_(&engine), file_(std::move(file)) {
  engine.addSystem(this);
  UiSystem* ui = UiSystem::of(engine);
  if (!ui) {
    log("Input recorder made without a UiSystem: pointer events are not recorded");
    return;
  }
  ui->setObserver([this](UiSystem::PointerEvent pe, const std::string& name, Vec2 pos) {
    if (pe != UiSystem::PointerEvent::Miss && !scriptable(name)) {
      log("Input recorder: a button without a usable object name was not recorded");
      return;
    }
    InputEvent e;
    switch (pe) {
      case UiSystem::PointerEvent::Press: e.kind = InputEvent::Kind::Press; break;
      case UiSystem::PointerEvent::Release: e.kind = InputEvent::Kind::Release; break;
      case UiSystem::PointerEvent::Click: e.kind = InputEvent::Kind::Click; break;
      case UiSystem::PointerEvent::Miss: e.kind = InputEvent::Kind::Touch; break;
    }
    e.name = name;
    e.value = Vec3(pos, 0.f);
    add(std::move(e));
  });
}

InputRecorder::~InputRecorder() {
  // The observer captured `this`, so it is detached before the object goes.
  if (UiSystem* ui = UiSystem::of(*engine_)) ui->setObserver(nullptr);
  if (!file_.empty()) save(file_);
  engine_->removeSystem(this);
}

void InputRecorder::add(InputEvent e) {
  // After this frame was sampled (between frames, or late in it) an event counts for the next one.
  const int64_t now = engine_->time().frameCount;
  // Once frame 120 is sampled, a click arriving while the count is still 120 is stamped 121; one
  // arriving before the sampling gets 120.
  e.frame = now == sampledFrame_ ? now + 1 : now;
  script_.events.push_back(std::move(e));
}

void InputRecorder::forgetBefore(int64_t frame) {
  // With a file to write, the whole script is kept for the final save.
  if (!file_.empty()) return;
  std::erase_if(script_.events, [frame](const InputEvent& e) { return e.frame < frame; });
}

void InputRecorder::afterGui() {
  sampleControls();
  sampleInput();
  // Set last: earlier, add would push this frame's own samples to the next frame.
  sampledFrame_ = engine_->time().frameCount;
}

void InputRecorder::sampleControls() {
  const VirtualControls* vc = VirtualControls::of(*engine_);
  if (!vc) return;
  for (const std::string& a : axes) {
    const float v = vc->axis(a);
    auto it = lastAxis_.find(a);
    // Records changes only. An axis not seen before counts as resting at 0, so its first zero is
    // skipped, but a later return to 0 is recorded.
    if (it != lastAxis_.end() ? it->second == v : v == 0.f) continue;
    lastAxis_[a] = v;
    InputEvent e;
    e.kind = InputEvent::Kind::Axis;
    e.name = a;
    e.value.x = v;
    add(std::move(e));
  }
  for (const std::string& b : buttons) {
    const bool held = vc->buttonHeld(b);
    // A new entry starts as false, so a button already held when first sampled records a Hold.
    bool& was = lastHeld_[b];
    const auto record = [&](InputEvent::Kind kind) {  // most frames record nothing: no event is made for them
      InputEvent e;
      e.name = b;
      e.kind = kind;
      add(std::move(e));
    };
    if (held != was) record(held ? InputEvent::Kind::Hold : InputEvent::Kind::Unhold);
    // Covers a press and release within one frame, or a new press while the button was already
    // held.
    if (vc->buttonPressed(b) && !(held && !was)) record(InputEvent::Kind::Tap);  // a press not explained by the hold above
    was = held;
  }
}

void InputRecorder::sampleInput() {
  const Input* in = Input::of(*engine_);
  if (!in) return;
  for (int k = 0; k < kKeyCount; ++k) {
    // Unlike buttons, a key is recorded on each sampled frame it is down: three frames give three
    // events.
    if (!in->keyDown(Key(k))) continue;
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = Key(k);
    add(std::move(e));
  }
  if (!in->typedText().empty()) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.name = in->typedText();
    add(std::move(e));
  }
  const Vec3 a = in->acceleration();
  // The flag makes the first sample count whatever its value. This returns early, so sampling
  // added below it would be skipped on unchanged frames.
  if (haveAccel_ && a == lastAccel_) return;
  haveAccel_ = true;
  lastAccel_ = a;
  InputEvent e;
  e.kind = InputEvent::Kind::Accel;
  e.value = a;
  add(std::move(e));
}

}  // namespace ew
