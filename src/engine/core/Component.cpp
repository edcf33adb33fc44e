/*
 * Gives components their link to the engine: switching on and off, delayed calls, routines and
 * named messages. A component keeps only its flags and message handlers; delayed calls and
 * routines are queued in the engine, tagged with their owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace ew {

Component::~Component() = default;

Engine& Component::engine() const { return object_->engine(); }
const Time& Component::time() const { return engine().time(); }

bool Component::live() const { return enabled_ && life_.alive() && object_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // A destroyed component is skipped because forgetComponent gives it its last onDisable.
  if (!destroyed()) engine().updateLive(*this);
}

void Component::invokeFn(std::function<void()> fn, float seconds) {
  if (destroyed()) return;
  engine().addDelayed(ref(*this), nullptr, std::move(fn), seconds);
}

void Component::cancelInvokes() {
  // Entries are emptied in place; flushDestroyed sweeps out those without a function.
  for (auto& d : engine().delayed_)
    if (d.owner.get() == this) d.owner.reset(), d.fn = nullptr;
}

void Component::startRoutine(Routine routine) {
  if (destroyed() || !object_->activeInHierarchy() || !routine.valid()) return;
  engine().addRoutine(*this, std::move(routine));
}

void Component::stopRoutines() { engine().endRoutinesOf(*this); }

void Component::onMessage(const std::string& name, std::function<void(const MessageArg&)> handler) {
  messages_.emplace_back(name, std::move(handler));
}

bool Component::receiveMessage(const std::string& name, const MessageArg& arg) {
  for (auto& [n, h] : messages_)
    if (n == name) {
      // The first handler registered under a name wins; later ones with the same name are not
      // reached.
      h(arg);
      return true;
    }
  return false;
}

}  // namespace ew
