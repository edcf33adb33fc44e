// Runs the real executable, as a player or a script would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "run_game.h"

namespace {

using emberwing::test::Outcome;
using emberwing::test::run;

// Starts the built executable through run() and judges it by exit code, captured output and the
// files it leaves. Apart from the help test, runs get a store path from tempPrefs, which puts the
// process id in the folder name and deletes an old folder without making the new one, so they
// begin with no saved progress. The game's state comes back as JSON among other output; the tests
// cut it out and parse it with exceptions off, so bad text gives a discarded value they can
// report.
std::string tempPrefs(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("emberwing-cli-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return (dir / "prefs.json").string();
}

}  // namespace

TEST(CommandLine, BadValuesExitWithCode2AndNameTheOption) {
  // Some bad values are well-formed numbers: 99999 is above the last port, 65535, and 2147483648
  // is one more than a signed 32-bit int holds.
  for (const std::string args : {"--fps 0", "--frames many", "--size 12", "--nonsense", "--headless --scene Nowhere", "--headless --level 3001", "--headless --dragon 5",
                                 "--headless --scores-url http://127.0.0.1:99999", "--headless --scores-url http://127.0.0.1:abc",
                                 "--headless --frames 2147483648"}) {
    const Outcome r = run(args + " --prefs " + tempPrefs("bad"));
    EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
    // Takes the last word that starts with two dashes, the one at fault. In "--headless --level
    // 3001" it begins at 11 and the next space is at 18, which gives the 7 characters of --level.
    // With no space after it, as in --nonsense, find returns npos and substr stops at the end of
    // the string.
    const std::string option = args.substr(args.rfind("--"), args.find(' ', args.rfind("--")) - args.rfind("--"));
    EXPECT_NE(r.out.find(option), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line: " << r.out;
  }
}

TEST(CommandLine, HeadlessRunDumpsItsStateAsJson) {
  const Outcome r = run("--headless --frames 12 --dump-state --prefs " + tempPrefs("dump"));
  ASSERT_EQ(r.code, 0) << r.out;
  // Goes back from the first "frame" key to the line break before its brace. If the dump is the
  // very first line, rfind gives npos and adding 1 wraps to 0, the start of the output.
  const auto line = r.out.substr(r.out.rfind("\n{", r.out.find("\"frame\"")) + 1);  // the dump is one line
  const auto state = nlohmann::json::parse(line.substr(0, line.find('\n')), nullptr, false);
  ASSERT_FALSE(state.is_discarded()) << r.out;
  EXPECT_EQ(state["frame"], 12);
  EXPECT_TRUE(state["scene"].is_string());
  EXPECT_TRUE(state["timeScale"].is_number());
  EXPECT_TRUE(state["prefs"].is_object());
  // How the start went, in real time: a first frame that took some time, later ones no longer than the run.
  EXPECT_GT(state["startup"]["firstFrameMs"].get<double>(), 0.0);
  EXPECT_GE(state["startup"]["longestFrameMs"].get<double>(), 0.0);
  EXPECT_GE(state["startup"]["framesInFirstSeconds"].get<int>(), 1);
  EXPECT_LE(state["startup"]["framesInFirstSeconds"].get<int>(), 12);
}

TEST(CommandLine, PrefsAreStoredBeforeTheFirstFrameAndTraceHasALinePerFrame) {
  const std::string prefs = tempPrefs("trace");
  // Placed beside the prefs folder, not in it: tempPrefs leaves that folder missing, while the
  // temporary folder is there before the game starts.
  const std::string trace = std::filesystem::path(prefs).parent_path().string() + "-trace.jsonl";
  const Outcome r = run("--headless --scene GamePlay --frames 30 --pref boost=7 --pref totalscore=12000 --trace " + trace + " --prefs " + prefs);
  ASSERT_EQ(r.code, 0) << r.out;
  std::ifstream in(trace);
  std::string line;
  int lines = 0;
  nlohmann::json last;
  while (std::getline(in, line)) {
    last = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(last.is_discarded()) << line;
    EXPECT_EQ(last["frame"], ++lines);
  }
  EXPECT_EQ(lines, 30);
  EXPECT_EQ(last["state"]["FlightSystem.boost"], 7);  // the dragon read it when it started, in frame 1
  for (const char* key : {"time", "unscaledTime", "timeScale", "player", "camera", "flight"}) EXPECT_TRUE(last.contains(key)) << key;
  EXPECT_TRUE(last["player"].contains("velocity"));
  std::ifstream store(prefs);
  EXPECT_EQ(nlohmann::json::parse(store, nullptr, false)["values"]["totalscore"], 12000);
  std::filesystem::remove(trace);
}

nlohmann::json lastJson(const std::string& out) {
  // The added line break lets a dump on the first line match the same search; searching for the
  // key from the end picks the last one printed.
  const std::string text = "\n" + out;
  const auto line = text.substr(text.rfind("\n{", text.rfind("\"frame\"")) + 1);  // the dump is one line
  return nlohmann::json::parse(line.substr(0, line.find('\n')), nullptr, false);
}

TEST(CommandLine, LevelAndDragonStartTheRaceAsTheMenusWouldAndTheDumpShowsTheLevel) {
  const Outcome r = run("--headless --level 16 --dragon 2 --autopilot --frames 6000 --dump-state --prefs " + tempPrefs("level"));
  ASSERT_EQ(r.code, 0) << r.out;
  const auto state = lastJson(r.out);
  ASSERT_FALSE(state.is_discarded()) << r.out;
  EXPECT_EQ(state["scene"], "GamePlay");
  EXPECT_EQ(state["state"]["GuiManager.dragonlevel"], 16);
  EXPECT_EQ(state["state"]["GuiManager.dragon"], 2);
  EXPECT_EQ(state["level"]["level"], 16);
  EXPECT_EQ(state["level"]["layout"], 0);
  EXPECT_EQ(state["level"]["sky"], 0);
  EXPECT_EQ(state["prefs"]["totalscore"], 3200);
  EXPECT_EQ(state["prefs"]["levels0"], 16);
  const auto panels = state["level"]["panels"];
  // Other panels may be listed too, so only the presence of completed is required; the banners
  // below must match in full and in order.
  EXPECT_NE(std::find(panels.begin(), panels.end(), "completed"), panels.end()) << panels.dump();
  EXPECT_EQ(state["level"]["banners"], nlohmann::json({"topLeft", "topRight", "bottomRight", "medium"}));
}

TEST(CommandLine, HelpListsTheOptions) {
  const Outcome r = run("--help");
  EXPECT_EQ(r.code, 0);
  for (const char* opt : {"--headless", "--fps", "--frames", "--prefs", "--scene", "--dump-state", "--trace", "--pref", "--level", "--dragon"})
    EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, WithoutADisplayTheGameSaysHowToRunAndFails) {
  const Outcome r = run("--frames 3 --prefs " + tempPrefs("nodisplay"), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_NE(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.out;
  // The first line break must also be the last character, so a second line fails wherever it is
  // printed.
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line, nothing from SDL before it:\n" << r.out;
}

// Ten minutes of the arena at 60 frames per second, flown by the autopilot: a clean exit.
TEST(CommandLine, ArenaAutopilotRunsTenMinutesHeadless) {
  const Outcome r = run("--headless --scene Arena --autopilot --frames 36000 --dump-state --prefs " + tempPrefs("arena"));
  ASSERT_EQ(r.code, 0) << r.out;
  // Parses from the first brace to the end, so this run must print no brace before the dump and
  // nothing but white space after it.
  const auto state = nlohmann::json::parse(r.out.substr(r.out.find('{')), nullptr, false);
  ASSERT_FALSE(state.is_discarded()) << r.out;
  EXPECT_EQ(state["scene"], "Arena");
  EXPECT_EQ(state["frame"], 36000);
}
