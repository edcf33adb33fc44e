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
inline constexpr char windowsize[] = "windowsize";            // 1.. one of Settings::kWindowSizes
inline constexpr char controlsize[] = "controlsize";          // 60..150, per cent of the on-screen controls' size
inline constexpr char lefthanded[] = "lefthanded";            // 1 off, 2 on: the stick on the right, the buttons on the left
inline constexpr char hudpalette[] = "hudpalette";            // 1 standard, 2 safe for colour-blind players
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
  int windowSize = 1;  // an entry of kWindowSizes, counted from 1
  int controlSize = 100;
  bool leftHanded = false;
  bool colourBlindHud = false;

  static constexpr int kFpsCaps[] = {30, 60, 120, 240};
  struct Size {
    int w, h;
  };
  static constexpr Size kWindowSizes[] = {{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}, {1024, 768}};
  Size window() const { return kWindowSizes[size_t(windowSize - 1)]; }

  // What the store holds, each value brought into its range (a hand-edited store cannot set
  // a volume of 900 or a frame cap of 7).
  static Settings read(const ew::PrefStore& prefs);
  void write(ew::PrefStore& prefs) const;
  // Writes the default of every option key the store does not have yet.
  static void writeDefaultsOnce(ew::PrefStore& prefs);

  bool operator==(const Settings&) const = default;
};

}  // namespace emberwing
