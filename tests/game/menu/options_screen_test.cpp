// The options screen end to end: an input script plays it in the real game, and what it set is in
// the store and in force; the settings record keeps hand-edited values in range.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL2/SDL_scancode.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../app/run_game.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "platform/touch/TouchControls.h"
#include "state/Settings.h"
#include "state/SettingsSystem.h"

namespace fs = std::filesystem;

namespace emberwing::test {
namespace {

// Checks the options at two levels. The screen tests write an input script to a temporary
// directory, run the whole game headless on it, and judge the run by its exit code and by what it
// left behind: the preference store, a per-frame trace or a printed state dump. The fixture tests
// skip the screen and put values straight into a PrefStore, then look at what the running systems
// or Settings::read make of them.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "ew-options-XXXXXX").string();
    // mkdtemp rewrites the X's inside t itself, so t holds the real name only after the call. On
    // failure the path stays empty, which each test asserts against before using it.
    path = ::mkdtemp(t.data()) ? fs::path(t) : fs::path();
  }
  ~TempDir() { fs::remove_all(path); }
};

nlohmann::json storedValues(const fs::path& store) {
  std::ifstream in(store);
  // With exceptions turned off, a missing or malformed store parses to a discarded value, which is
  // returned as null.
  const auto doc = nlohmann::json::parse(in, nullptr, false);
  return doc.is_discarded() ? nlohmann::json() : doc.value("values", nlohmann::json());
}

TEST(OptionsScreen, AnInputScriptSetsEveryKindOfOptionThroughTheScreen) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  const fs::path script = dir.path / "options.txt";
  // Script frames are absolute here. The temporary stream is destroyed at the end of this
  // statement, so the file is flushed and closed before the game reads it.
  std::ofstream(script) << "3 touch 462 170\n"         // the music slider, half way along
                           "5 touch 485 480\n"         // the controls' size: 120 %
                           "6 click EffectsSliderDown\n"  // the keys' way: 100 -> 90
                           "7 click InvertTurnButton\n"
                           "9 click LeftHandedButton\n"
                           "11 click WindowSizeButton\n"  // 1280 x 720 -> 1600 x 900
                           "13 click PaletteButton\n"
                           "15 click FpsCapButton\n"    // 60 -> 120
                           "17 click ShowFpsButton\n"
                           "19 click KeysButton\n"
                           "21 click Bind12Key1\n"     // the camera's first key...
                           "23 key Space\n"            // ...now Space, which firing also uses
                           "25 click Bind6Pad\n"       // firing's controller button...
                           "27 key Escape\n";          // ...cleared
  const fs::path store = dir.path / "prefs.json";
  // The last event falls on frame 27, so 30 frames leave it time to take effect before the game
  // exits.
  const auto r = run("--headless --scene Options --frames 30 --prefs " + store.string() + " --input " + script.string());
  ASSERT_EQ(r.code, 0) << r.out;
  const nlohmann::json v = storedValues(store);
  // The fallback of 0 is not an expected value in any of these checks, so a key missing from the
  // store fails its line.
  EXPECT_EQ(v.value("musicvolume", 0), 50);
  EXPECT_EQ(v.value("effectsvolume", 0), 90);
  EXPECT_EQ(v.value("tiltsensitivity", 0), 100) << "its default, written once";
  EXPECT_EQ(v.value("invertturn", 0), 2);
  // The script never touches this one: a switch that is off is stored as 1, and one clicked on as
  // 2.
  EXPECT_EQ(v.value("invertpitch", 0), 1);
  EXPECT_EQ(v.value("fpscap", 0), 120);
  EXPECT_EQ(v.value("showfps", 0), 2);
  EXPECT_EQ(v.value("controlsize", 0), 120);
  EXPECT_EQ(v.value("lefthanded", 0), 2);
  EXPECT_EQ(v.value("windowsize", 0), 2);
  EXPECT_EQ(v.value("hudpalette", 0), 2);
  EXPECT_EQ(v.value("bind.Camera.key1", 0), int(SDL_SCANCODE_SPACE));
  EXPECT_EQ(v.value("bind.Fire.key1", 0), int(SDL_SCANCODE_SPACE)) << "a shared key is shown, not taken away";
  // -1 is the stored form of an empty binding; Escape during capture wrote it.
  EXPECT_EQ(v.value("bind.Fire.button", 0), -1);
}

// Members are built in declaration order, so the engine must stay first: the systems below it take
// it by reference.
struct SettingsFixture : ::testing::Test {
  ew::Engine engine;
  ew::PrefStore prefs;
  ew::Input input{engine};
  platform::TouchControls touch{engine};
  ew::Audio audio{engine, false};
  SettingsSystem settings{engine};
  void SetUp() override {
    // The store has to be attached before a test's first frame, because that frame applies the
    // stored values and writes the missing defaults.
    engine.setPrefs(&prefs);
    engine.openEmptyScene();
  }
};

TEST_F(SettingsFixture, StoredOptionsAreInForceFromTheNextFrame) {
  prefs.setInt(settingskeys::musicvolume, 25);
  prefs.setInt(settingskeys::effectsvolume, 80);
  prefs.setInt(bindingKey(platform::kFireAction, "key1"), int(SDL_SCANCODE_F));
  prefs.setInt(bindingKey(platform::kFireAction, "key2"), -1);
  engine.runFrame();
  EXPECT_FLOAT_EQ(audio.busVolume(ew::AudioBus::Music), 0.25f);
  EXPECT_FLOAT_EQ(audio.busVolume(ew::AudioBus::Effects), 0.8f);
  input.injectKey(ew::Key::F, true);
  engine.runFrame();
  EXPECT_TRUE(touch.buttonHeld("Fire1"));
  // F must be released first, or it would keep Fire1 held and hide whether LeftCtrl still fires.
  input.injectKey(ew::Key::F, false);
  input.injectKey(ew::Key::LeftCtrl, true);  // its default second key, unbound
  engine.runFrame();
  EXPECT_FALSE(touch.buttonHeld("Fire1"));
  // This test never set the key, so reading 100 instead of the fallback 0 shows that the default
  // reached the store.
  EXPECT_EQ(prefs.getInt(settingskeys::tiltsensitivity, 0), 100) << "defaults written at the first frame";
}

TEST_F(SettingsFixture, AHandEditedStoreCannotSetAnOptionOutOfRange) {
  struct Case { const char* key; int stored; int Settings::*field; int expected; };
  // Percentages are clamped to the nearer end, so 900 becomes 100 and 1 becomes 50 for tilt. Frame
  // caps land on an offered value: 100 becomes 120, though it lies inside the range.
  for (const Case& c : {Case{settingskeys::musicvolume, 900, &Settings::musicVolume, 100},
                        Case{settingskeys::effectsvolume, -5, &Settings::effectsVolume, 0},
                        Case{settingskeys::tiltsensitivity, 1, &Settings::tiltSensitivity, 50},
                        Case{settingskeys::fpscap, 7, &Settings::fpsCap, 30},
                        Case{settingskeys::fpscap, 100, &Settings::fpsCap, 120}}) {
    ew::PrefStore p;
    p.setInt(c.key, c.stored);
    EXPECT_EQ(Settings::read(p).*c.field, c.expected) << c.key << " = " << c.stored;
  }
  ew::PrefStore p;
  // 1 means off, so a default written over it would show up as vsync reading true.
  p.setInt(settingskeys::vsync, 1);
  Settings::writeDefaultsOnce(p);
  EXPECT_FALSE(Settings::read(p).vsync) << "a value the player chose is never overwritten by a default";
}

}  // namespace
}  // namespace emberwing::test

namespace emberwing::test {
namespace {

// The level's panels in the trace line of frame `n`.
std::vector<std::string> panelsAt(const fs::path& trace, int n) {
  std::ifstream in(trace);
  std::string line;
  // Lines count from 1, so line n is taken as frame n. A missing file, a short trace or an
  // unreadable line gives an empty list, which matches neither expectation of the caller.
  for (int i = 1; std::getline(in, line); ++i)
    if (i == n) {
      const auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_discarded() || !j.contains("level")) return {};
      return j["level"].value("panels", std::vector<std::string>{});
    }
  return {};
}

TEST(OptionsScreen, TheRacesPauseOpensThemAndEscapeReturnsToThePause) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  const fs::path script = dir.path / "pause.txt", trace = dir.path / "trace.jsonl";
  // The options open on frame 45 and close on frame 50, so the samples at 47 and 52 each fall two
  // frames after the change they check.
  std::ofstream(script) << "30 click CalibrateButton\n40 click PauseButton\n45 click PauseOptions\n50 key Escape\n";
  const auto r = run("--headless --level 1 --frames 55 --prefs " + (dir.path / "p.json").string() + " --input " + script.string() +
                             " --trace " + trace.string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(panelsAt(trace, 47), (std::vector<std::string>{"pause", "options"}));
  EXPECT_EQ(panelsAt(trace, 52), (std::vector<std::string>{"pause"})) << "Escape closes the options, not the pause under them";
}

}  // namespace
}  // namespace emberwing::test

namespace emberwing::test {
namespace {

TEST(OptionsScreen, TheArenasPauseOpensThemAndEscapeLeavesTheFightPaused) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  const fs::path script = dir.path / "arena.txt", store = dir.path / "p.json";
  // Pause, Up wraps the highlight to Options, Return opens them; a change; Escape closes them.
  std::ofstream(script) << "20 click CalibrateButton\n40 key Escape\n44 key Up\n46 key Return\n48 click InvertPitchButton\n50 key Escape\n";
  const auto r = run("--headless --scene Arena --frames 54 --dump-state --prefs " + store.string() + " --input " + script.string());
  ASSERT_EQ(r.code, 0) << r.out;
  // The dump is taken from the last line that starts with a brace, skipping log output before it.
  // If there is no such line, npos + 1 wraps to 0 and the whole output is parsed.
  const auto dump = nlohmann::json::parse(r.out.substr(r.out.rfind("\n{") + 1), nullptr, false);
  ASSERT_FALSE(dump.is_discarded()) << r.out;
  EXPECT_EQ(dump["arena"].value("mode", ""), "pause") << "Escape closed the options, not the pause under them";
  // The stored 2 proves that the options really opened; the mode alone would also read "pause" if
  // Return had done nothing.
  EXPECT_EQ(storedValues(store).value("invertpitch", 0), 2);
}

}  // namespace
}  // namespace emberwing::test
