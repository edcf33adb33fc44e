/*
 * Loads the options and key bindings from the preference store and hands them to the audio,
 * renderer and window. The constructor registers the system and runs one beginFrame() itself;
 * after that a frame does work only while pending_ is set. A load fills in missing defaults first,
 * then reads the settings and bindings, and applies the settings last.
 */
#include "state/SettingsSystem.h"

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"

namespace emberwing {

SettingsSystem::SettingsSystem(ew::Engine& engine, ew::Window* window) : engine_(engine), window_(window) {
  engine_.addSystem(this);
  beginFrame();  // in force before the first scene is built (it lays out its controls from them)
}

SettingsSystem::~SettingsSystem() { engine_.removeSystem(this); }

Settings SettingsSystem::current(ew::Engine& engine) {
  const SettingsSystem* s = of(engine);
  return s ? s->settings_ : Settings();
}

void SettingsSystem::beginFrame() {
  ew::PrefStore* prefs = engine_.prefs();
  // pending_ stays set when there is no store, so each frame tries again until one is attached.
  if (!pending_ || !prefs) return;  // without a store yet: read it once it is there
  pending_ = false;
  Settings::writeDefaultsOnce(*prefs);
  settings_ = Settings::read(*prefs);
  if (ew::Input* in = ew::Input::of(engine_)) loadBindings(in->bindings(), *prefs);
  apply();
}

void SettingsSystem::apply() {
  if (ew::Audio* audio = ew::Audio::of(engine_)) {
    audio->setBusVolume(ew::AudioBus::Music, float(settings_.musicVolume) / 100.f);
    audio->setBusVolume(ew::AudioBus::Effects, float(settings_.effectsVolume) / 100.f);
  }
  if (ew::Renderer* r = engine_.system<ew::Renderer>()) r->setFpsReadout(settings_.showFps);
  if (window_) {
    // The window offers a toggle here, so the modes are compared first; otherwise every reload
    // would flip it.
    if (window_->fullscreen() != settings_.fullscreen) window_->toggleFullscreen();
    window_->setVsync(settings_.vsync);
    // The window opened at the stored size (or at --size): only a size chosen since resizes it.
    if (windowSize_ != 0 && settings_.windowSize != windowSize_) window_->resize(settings_.window().w, settings_.window().h);
  }
  // Changing from size 1 to 3 resizes once to 1920 by 1080; the next reload finds 3 remembered and
  // leaves the window alone.
  windowSize_ = settings_.windowSize;
}

// --- bindings in the store ----------------------------------------------------------------

std::string bindingKey(const std::string& action, const char* slot) {
  std::string key = "bind.";
  // Spaces become underscores, so "turn left" with "key1" gives "bind.turn_left.key1". Action
  // names must differ in more than that, or they would share a key.
  for (char c : action) key += c == ' ' ? '_' : c;
  return key + "." + slot;
}

void loadBindings(ew::Bindings& bindings, const ew::PrefStore& prefs) {
  // Slots without a key are skipped below, so without this reset they would keep an earlier
  // binding instead of the default.
  bindings.resetToDefaults();
  for (const std::string& action : bindings.actions()) {
    const char* slots[2] = {"key1", "key2"};
    for (int slot = 0; slot < 2; ++slot) {
      const std::string key = bindingKey(action, slots[slot]);
      if (!prefs.hasKey(key)) continue;
      const int code = prefs.getInt(key, 0);
      // Zero or a negative code leaves the slot empty.
      bindings.setKey(action, slot, code > 0 ? ew::keyFromScancode(code) : std::nullopt);
    }
    const std::string button = bindingKey(action, "button");
    // Stored 1 means button 0, and zero or less becomes -1, unbound.
    if (prefs.hasKey(button)) bindings.setButton(action, prefs.getInt(button, 0) > 0 ? prefs.getInt(button, 0) - 1 : -1);
  }
}

void storeBindings(const ew::Bindings& bindings, ew::PrefStore& prefs) {
  for (const std::string& action : bindings.actions()) {
    const ew::Binding b = bindings.binding(action);
    const char* slots[2] = {"key1", "key2"};
    for (int slot = 0; slot < 2; ++slot) {
      const auto& k = b.keys[size_t(slot)];
      prefs.setInt(bindingKey(action, slots[slot]), k ? ew::scancodeOf(*k) : -1);
    }
    // The inverse of the shift in loadBindings(): button 0 is stored as 1, which keeps it apart
    // from unbound.
    prefs.setInt(bindingKey(action, "button"), b.button >= 0 ? b.button + 1 : -1);
  }
}

}  // namespace emberwing
