#pragma once
// The game's two uses of the preference store: read an integer (default 0) and write one.
// With no store attached to the engine a read yields 0 and a write does nothing.
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "state/Saturating.h"

namespace emberwing {

inline int prefInt(const ew::Engine& engine, const char* key) {
  const ew::PrefStore* p = engine.prefs();
  return p ? p->getInt(key, 0) : 0;
}

inline void setPrefInt(const ew::Engine& engine, const char* key, int value) {
  if (ew::PrefStore* p = engine.prefs()) p->setInt(key, value);
}

// Adds `amount` to a stored count, stopping at the largest value the store keeps; the new value.
inline int addPrefInt(const ew::Engine& engine, const char* key, int amount) {
  const int value = saturatingAdd(prefInt(engine, key), amount);
  setPrefInt(engine, key, value);
  return value;
}

}  // namespace emberwing
