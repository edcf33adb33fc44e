/*
 * Converts the options between the Settings struct and the integer keys of the preference store.
 * Writing stores the numbers as they are; reading is where they are checked, by clamping, by
 * snapping to a listed frame cap or by decoding a flag. A missing key falls back to the struct's
 * initial value, so the defaults live in one place.
 */
#include "state/Settings.h"

#include <algorithm>
#include <cstdlib>

namespace emberwing {

namespace k = settingskeys;

namespace {

int flag(bool on) { return on ? 2 : 1; }
// 0 covers both a missing key and a stored zero and gives the fallback; apart from that only 2
// means on, so a stray 7 reads as off.
bool readFlag(const ew::PrefStore& p, const char* key, bool fallback) {
  const int v = p.getInt(key, 0);
  return v == 0 ? fallback : v == 2;
}
int readRange(const ew::PrefStore& p, const char* key, int fallback, int lo, int hi) {
  return p.hasKey(key) ? std::clamp(p.getInt(key, fallback), lo, hi) : fallback;
}
// The strict comparison keeps the earlier, lower cap on a tie: 45 is 15 away from both 30 and 60
// and gives 30, while 100 gives 120.
int nearestCap(int fps) {
  int best = Settings::kFpsCaps[0];
  for (int cap : Settings::kFpsCaps)
    if (std::abs(cap - fps) < std::abs(best - fps)) best = cap;
  return best;
}

}  // namespace

Settings Settings::read(const ew::PrefStore& p) {
  const Settings d;
  Settings s;
  s.musicVolume = readRange(p, k::musicvolume, d.musicVolume, 0, 100);
  s.effectsVolume = readRange(p, k::effectsvolume, d.effectsVolume, 0, 100);
  s.tiltSensitivity = readRange(p, k::tiltsensitivity, d.tiltSensitivity, 50, 200);
  s.invertTurn = readFlag(p, k::invertturn, d.invertTurn);
  s.invertPitch = readFlag(p, k::invertpitch, d.invertPitch);
  s.fullscreen = readFlag(p, k::fullscreen, d.fullscreen);
  s.vsync = readFlag(p, k::vsync, d.vsync);
  s.fpsCap = p.hasKey(k::fpscap) ? nearestCap(p.getInt(k::fpscap, d.fpsCap)) : d.fpsCap;
  s.showFps = readFlag(p, k::showfps, d.showFps);
  s.windowSize = readRange(p, k::windowsize, d.windowSize, 1, int(std::size(kWindowSizes)));
  s.controlSize = readRange(p, k::controlsize, d.controlSize, 60, 150);
  s.leftHanded = readFlag(p, k::lefthanded, d.leftHanded);
  // Any value but 2 selects the standard palette.
  s.colourBlindHud = p.getInt(k::hudpalette, 1) == 2;
  return s;
}

void Settings::write(ew::PrefStore& p) const {
  p.setInt(k::musicvolume, musicVolume);
  p.setInt(k::effectsvolume, effectsVolume);
  p.setInt(k::tiltsensitivity, tiltSensitivity);
  p.setInt(k::invertturn, flag(invertTurn));
  p.setInt(k::invertpitch, flag(invertPitch));
  p.setInt(k::fullscreen, flag(fullscreen));
  p.setInt(k::vsync, flag(vsync));
  p.setInt(k::fpscap, fpsCap);
  p.setInt(k::showfps, flag(showFps));
  p.setInt(k::windowsize, windowSize);
  p.setInt(k::controlsize, controlSize);
  p.setInt(k::lefthanded, flag(leftHanded));
  p.setInt(k::hudpalette, colourBlindHud ? 2 : 1);
}

// Going through write() means a new option needs no extra line here. Keys already present stay
// untouched even when out of range, since read() corrects the value only in the struct.
void Settings::writeDefaultsOnce(ew::PrefStore& p) {
  ew::PrefStore defaults;  // in memory: the defaults as they would be written
  Settings().write(defaults);
  for (const auto& [key, value] : defaults.all())
    if (!p.hasKey(key)) p.setInt(key, value);
}

}  // namespace emberwing
