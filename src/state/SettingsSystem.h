#pragma once
// Puts the player's options into effect: the audio buses' volumes, the window's mode and vsync,
// the frame-rate read-out and the key bindings, from the preference store when it is installed
// (after the systems it sets up, with the store attached) and again at the start of the frame
// after reload() (the options screen asks after every change). The
// steering and the frame cap are read from settings() by those who use them.
#include <string>

#include "engine/core/Engine.h"
#include "state/Settings.h"

namespace ew {
class Window;
class Bindings;
}

namespace emberwing {

class SettingsSystem : public ew::System {
 public:
  explicit SettingsSystem(ew::Engine& engine, ew::Window* window = nullptr);
  ~SettingsSystem() override;
  SettingsSystem(const SettingsSystem&) = delete;
  SettingsSystem& operator=(const SettingsSystem&) = delete;

  static SettingsSystem* of(ew::Engine& engine) { return engine.system<SettingsSystem>(); }
  // The options in force; the defaults when no system is installed.
  static Settings current(ew::Engine& engine);

  ew::SystemPhase phase() const override { return ew::SystemPhase::Services; }
  void beginFrame() override;

  const Settings& settings() const { return settings_; }
  // Reads the store again at the start of the next frame.
  void reload() { pending_ = true; }

 private:
  void apply();
  ew::Engine& engine_;
  ew::Window* window_;
  Settings settings_;
  bool pending_ = true;  // read the store at the next beginFrame()
  int windowSize_ = 0;  // as the window was opened (0: not yet known): only a change resizes it
};

// Bindings kept in the preference store, one key per slot: "bind.<action>.key1", ".key2"
// (the SDL scancode) and ".button" (the controller button + 1); -1 unbinds, absent is the default.
std::string bindingKey(const std::string& action, const char* slot);
void loadBindings(ew::Bindings& bindings, const ew::PrefStore& prefs);
void storeBindings(const ew::Bindings& bindings, ew::PrefStore& prefs);

}  // namespace emberwing
