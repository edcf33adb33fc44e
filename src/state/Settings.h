#pragma once
// The player's options, kept in the preference store beside the game's own keys (which they
// never touch). Each key has its default written once, at the first start that knows it, so the
// store always says what is in force. On/off options store 1 (off) or 2 (on): 0 stays what it is
// for every key, "never set".
#include <string>

#include "engine/prefs/PrefStore.h"

namespace emberwing {

namespace settingskeys {
inline constexpr char musicvolume[] = "musicvolume";          // 0..100
inline constexpr char effectsvolume[] = "effectsvolume";      // 0..100
inline constexpr char tiltsensitivity[] = "tiltsensitivity";  // 50..200, per cent of the standard turn
inline constexpr char invertturn[] = "invertturn";            // 1 off, 2 on
inline constexpr char invertpitch[] = "invertpitch";          // 1 off, 2 on
inline constexpr char fullscreen[] = "fullscreen";            // 1 window, 2 full screen
inline constexpr char vsync[] = "vsync";                      // 1 off, 2 on
inline constexpr char fpscap[] = "fpscap";                    // frames a second at most: 30, 60, 120 or 240
inline constexpr char showfps[] = "showfps";                  // 1 off, 2 on: the frame rate in a corner
}  // namespace settingskeys

struct Settings {
  int musicVolume = 60;
  int effectsVolume = 100;
  int tiltSensitivity = 100;
  bool invertTurn = false;
  bool invertPitch = false;
  bool fullscreen = false;
  bool vsync = true;
  int fpsCap = 60;
  bool showFps = false;

  static constexpr int kFpsCaps[] = {30, 60, 120, 240};

  // What the store holds, each value brought into its range (a hand-edited store cannot set
  // a volume of 900 or a frame cap of 7).
  static Settings read(const ew::PrefStore& prefs);
  void write(ew::PrefStore& prefs) const;
  // Writes the default of every option key the store does not have yet.
  static void writeDefaultsOnce(ew::PrefStore& prefs);

  bool operator==(const Settings&) const = default;
};

}  // namespace emberwing
