/*
 * Feeds the events of a script into the engine as their frames come. applyDue does the work at
 * most once per frame number: it first lifts the keys and touches put down by the previous pass,
 * then applies each event that is due, with next_ marking the place in the list. It is driven by a
 * frame hook on Input, or by beginFrame when Input did not exist at construction. Button events go
 * to scene objects, axes and virtual buttons to VirtualControls, the rest to Input.
 */
#include "engine/replay/InputScriptPlayer.h"

#include "engine/input/Input.h"
#include "engine/input/VirtualControls.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"

namespace ew {

InputScriptPlayer::InputScriptPlayer(Engine& engine, InputScript script) : engine_(&engine), script_(std::move(script)) {
  engine.addSystem(this);
  if (Input* in = Input::of(engine)) {
    hookedInput_ = in;
    // The hook captures `this`, so it must not outlive the player; the destructor takes it out
    // again.
    hook_ = in->addFrameHook([this] { applyDue(); });
  } else {
    log("Input script player added without Input: key, touch and accel events are skipped");
  }
}

InputScriptPlayer::~InputScriptPlayer() {
  // Input may have been removed or replaced since construction. The stored pointer is used only if
  // the engine still reports the same one.
  if (hookedInput_ && Input::of(*engine_) == hookedInput_) hookedInput_->removeFrameHook(hook_);
  engine_->removeSystem(this);
}

// The player is built only after the script has parsed, so a bad file never registers a system
// with the engine.
std::unique_ptr<InputScriptPlayer> InputScriptPlayer::load(Engine& engine, const std::filesystem::path& file, std::string& error) {
  InputScript script;
  error = InputScript::load(file, script);
  if (!error.empty()) return nullptr;
  return std::make_unique<InputScriptPlayer>(engine, std::move(script));
}

void InputScriptPlayer::beginFrame() {
  // Applying here despite a hook would use up the frame number, and the hook's own call would then
  // do nothing.
  if (!hookedInput_) applyDue();
}

void InputScriptPlayer::applyDue() {
  const int64_t frame = engine_->time().frameCount;
  // A second pass in the same frame would lift keys that the first had just pressed.
  if (frame == lastFrame_) return;
  lastFrame_ = frame;
  Input* in = Input::of(*engine_);
  // What went down last frame comes up now.
  for (const PendingUp& u : pendingUps_) {
    if (!in) break;
    if (u.isKey)
      in->injectKey(u.key, false);
    else
      in->injectTouch(kScriptTouch, u.pos, false);
  }
  // Cleared before new events run, since apply adds the releases for the next pass. With 'key A'
  // on frames 5 and 6, frame 6 sends up and then down, so both presses count. Events from skipped
  // frames are caught up: at frame 8, those for 5 and 7 both run, in order.
  pendingUps_.clear();
  while (next_ < script_.events.size() && script_.events[next_].frame <= frame) apply(script_.events[next_++]);
}

void InputScriptPlayer::pressButtonNamed(const InputEvent& e) {
  SceneObject* o = engine_->findByName(e.name);
  Button* b = o ? o->get<Button>() : nullptr;
  if (!b) {
    log("input script line " + std::to_string(e.line) + ": no active button named '" + e.name + "' in scene " +
        (engine_->activeScene() ? engine_->activeScene()->name() : std::string("(none)")) + "; event skipped");
    return;
  }
  switch (e.kind) {
    case InputEvent::Kind::Click: b->click(); break;
    case InputEvent::Kind::Press: b->press(); break;
    default: b->release(); break;
  }
}

void InputScriptPlayer::apply(const InputEvent& e) {
  Input* in = Input::of(*engine_);
  VirtualControls* vc = VirtualControls::of(*engine_);
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::Click:
    case K::Press:
    case K::Release: pressButtonNamed(e); return;
    case K::Axis:
    case K::Hold:
    case K::Unhold:
    case K::Tap:
      // Without controls the event is dropped, yet next_ has already moved on, so it is not tried
      // again.
      if (!vc) {
        log("Input script: no virtual controls for an axis or button event; event skipped");
        return;
      }
      if (e.kind == K::Axis) vc->setAxis(e.name, e.value.x);
      if (e.kind == K::Hold || e.kind == K::Unhold) vc->setButton(e.name, e.kind == K::Hold);
      if (e.kind == K::Tap) vc->pressButton(e.name);
      return;
    case K::Key:
    case K::Accel:
    case K::Touch:
    case K::Text: break;
  }
  // No message here, because the constructor logs when there is no Input.
  if (!in) return;
  if (e.kind == K::Text) {
    in->injectText(e.name);
  } else if (e.kind == K::Key) {
    in->injectKey(e.key, true);
    pendingUps_.push_back({true, e.key, {}});
  } else if (e.kind == K::Accel) {
    in->setAcceleration(e.value);
  } else {
    const Vec2 p{e.value.x, e.value.y};
    in->injectTouch(kScriptTouch, p, true);
    // The release uses the same point as the press. The key field is only a filler for touches.
    pendingUps_.push_back({false, Key::A, p});
  }
}

}  // namespace ew
