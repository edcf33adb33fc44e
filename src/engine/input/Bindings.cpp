/*
 * Keeps a table of named actions, each with a current and a default binding, and answers whether
 * an action is held or was just pressed. Names are matched exactly, case included, by a linear
 * search; outside define, an unknown name yields an empty binding, false or no change. The state
 * of keys and buttons is read from the Input passed in and not stored here.
 */
#include "engine/input/Bindings.h"

#include "engine/input/Input.h"

namespace ew {

void Bindings::define(const std::string& action, Binding defaults) {
  if (Entry* e = find(action)) {
    e->current = e->defaults = defaults;
    return;
  }
  // Both lists grow only here, so an action appears once in each and keeps its place when it is
  // defined again.
  entries_.push_back({action, defaults, defaults});
  order_.push_back(action);
}

const Bindings::Entry* Bindings::find(const std::string& action) const {
  for (const Entry& e : entries_)
    if (e.action == action) return &e;
  return nullptr;
}

Bindings::Entry* Bindings::find(const std::string& action) {
  // The cast to const picks the other overload; without it this would call itself forever.
  return const_cast<Entry*>(static_cast<const Bindings&>(*this).find(action));
}

Binding Bindings::binding(const std::string& action) const {
  const Entry* e = find(action);
  return e ? e->current : Binding{};
}

Binding Bindings::defaults(const std::string& action) const {
  const Entry* e = find(action);
  return e ? e->defaults : Binding{};
}

void Bindings::setKey(const std::string& action, int slot, std::optional<Key> key) {
  if (Entry* e = find(action); e && slot >= 0 && slot < 2) e->current.keys[size_t(slot)] = key;
}

void Bindings::setButton(const std::string& action, int button) {
  if (Entry* e = find(action)) e->current.button = button;
}

void Bindings::resetToDefaults() {
  for (Entry& e : entries_) e.current = e.defaults;
}

std::vector<std::string> Bindings::usingKey(Key key, const std::string& except) const {
  std::vector<std::string> out;
  for (const Entry& e : entries_)
    if (e.action != except && (e.current.keys[0] == key || e.current.keys[1] == key)) out.push_back(e.action);
  return out;
}

std::vector<std::string> Bindings::usingButton(int button, const std::string& except) const {
  std::vector<std::string> out;
  // Actions without a button hold -1, so a query for -1 would otherwise list them all.
  if (button < 0) return out;
  for (const Entry& e : entries_)
    if (e.action != except && e.current.button == button) out.push_back(e.action);
  return out;
}

bool Bindings::held(const Input& in, const std::string& action) const {
  const Entry* e = find(action);
  if (!e) return false;
  for (const auto& k : e->current.keys)
    if (k && in.key(*k)) return true;
  return e->current.button >= 0 && in.controllerButton(e->current.button);
}

bool Bindings::pressed(const Input& in, const std::string& action) const {
  const Entry* e = find(action);
  if (!e) return false;
  // One bound key going down is enough, even while the action's other key is already held.
  for (const auto& k : e->current.keys)
    if (k && in.keyDown(*k)) return true;
  return e->current.button >= 0 && in.controllerButtonDown(e->current.button);
}

}  // namespace ew
