#pragma once
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/ads/sim/SimConfig.h"

namespace emberwing {

// The command line of the `emberwing` executable.
struct Options {
  bool headless = false;
  bool fixedStep = false;  // --fixed-step: the headless frame time with the window on (frame N the same everywhere)
  int fps = 60;
  bool fpsGiven = false;  // --fps was given (windowed, it then wins over the options screen's frame cap)
  std::optional<long long> frames;  // quit after this many frames
  std::string prefsPath;            // empty: the user's data directory
  std::string scene;                // empty: build index 0
  bool dumpState = false;
  bool autopilot = false;
  std::string inputScript;
  std::string recordPath;
  std::string screenshotPath;
  int screenshotEvery = 0;
  std::string screenshotDir;
  int width = 1280, height = 720;
  bool sizeGiven = false;  // --size was given: it wins over the options screen's window size
  std::string tracePath;                           // --trace: a JSON line per frame
  std::vector<std::pair<std::string, int>> prefs;  // --pref KEY=INT, stored before the first frame
  platform::ads::SimConfig ads;  // the simulated ad networks (--ads); ads.enabled false: none
  std::string verifyPath;  // --verify RUN: replay a race record and check its time, then exit
  std::string ghostPathOut;  // --ghost-path FILE (with --verify): write the replay's path for its ghost
  std::string scoresUrl;  // the leaderboard service; empty: no online board
  bool help = false;
  std::optional<int> level;   // start "GamePlay" on this level (1..3000), as the level grid picks it
  std::optional<int> dragon;  // ... with this dragon (1..4), as the main menu chooses it
};

struct ParseResult {
  Options options;
  std::string error;  // one line naming the option; empty when the command line is good
  bool ok() const { return error.empty(); }
};

ParseResult parseOptions(const std::vector<std::string>& args);
const char* usageText();

}  // namespace emberwing
