// Runs the real executable, as a player or a script would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Starts the built game through the shell and judges it from outside, by its exit code, its
// printed text and the files it leaves. Each run is given its own preference path under the temp
// directory, so the cases share no stored state. Trace and preference files are read only after
// the process has ended.
struct Outcome {
  int code = -1;
  std::string out;
};

// `env` goes in front of the binary, so it can hold assignments or a whole `env -u` command.
// `popen` captures only stdout, hence the `2>&1`.
Outcome run(const std::string& args, const std::string& env = "") {
  Outcome r;
  const std::string cmd = env + " " + std::string(EMBERWING_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  // -1 stands both for a shell that could not be started and for one ended by a signal. Real exit
  // codes run from 0 to 255, so it cannot be mistaken for one.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The process id keeps test processes running side by side apart. Only the path is returned: the
// directory is removed if present and not made again.
std::string tempPrefs(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("emberwing-cli-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return (dir / "prefs.json").string();
}

}  // namespace

TEST(CommandLine, BadValuesExitWithCode2AndNameTheOption) {
  for (const std::string args : {"--fps 0", "--frames many", "--size 12", "--nonsense", "--headless --scene Nowhere"}) {
    const Outcome r = run(args + " --prefs " + tempPrefs("bad"));
    EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
    // Takes the last option in the arguments, up to the next space: "--headless --scene Nowhere"
    // gives "--scene". With no space after it, as in "--nonsense", the length is huge and `substr`
    // stops at the end.
    const std::string option = args.substr(args.rfind("--"), args.find(' ', args.rfind("--")) - args.rfind("--"));
    EXPECT_NE(r.out.find(option), std::string::npos) << r.out;
  }
}

TEST(CommandLine, HeadlessRunDumpsItsStateAsJson) {
  const Outcome r = run("--headless --frames 12 --dump-state --prefs " + tempPrefs("dump"));
  ASSERT_EQ(r.code, 0) << r.out;
  // Finds the "frame" key, then goes back to the nearest line that opens with a brace. If the dump
  // is the very first line, `rfind` gives `npos`, and adding 1 wraps to 0, the start of the
  // output.
  const auto line = r.out.substr(r.out.rfind("\n{", r.out.find("\"frame\"")) + 1);  // the dump is one line
  const auto state = nlohmann::json::parse(line.substr(0, line.find('\n')), nullptr, false);
  ASSERT_FALSE(state.is_discarded()) << r.out;
  EXPECT_EQ(state["frame"], 12);
  EXPECT_TRUE(state["scene"].is_string());
  EXPECT_TRUE(state["timeScale"].is_number());
  EXPECT_TRUE(state["prefs"].is_object());
}

TEST(CommandLine, PrefsAreStoredBeforeTheFirstFrameAndTraceHasALinePerFrame) {
  const std::string prefs = tempPrefs("trace");
  // The trace lies beside the preference directory, not in it, since that directory does not exist
  // before the run.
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
    // The expected number grows with each line read, so frames must count from 1 without a gap or
    // repeat.
    EXPECT_EQ(last["frame"], ++lines);
  }
  EXPECT_EQ(lines, 30);
  // "FlightSystem.boost" is a single key with a dot in it, not a nested object.
  EXPECT_EQ(last["state"]["FlightSystem.boost"], 7);  // the dragon read it when it started, in frame 1
  for (const char* key : {"time", "unscaledTime", "timeScale", "player", "camera", "flight"}) EXPECT_TRUE(last.contains(key)) << key;
  EXPECT_TRUE(last["player"].contains("velocity"));
  std::ifstream store(prefs);
  EXPECT_EQ(nlohmann::json::parse(store, nullptr, false)["values"]["totalscore"], 12000);
  std::filesystem::remove(trace);
}

TEST(CommandLine, HelpListsTheOptions) {
  const Outcome r = run("--help");
  EXPECT_EQ(r.code, 0);
  for (const char* opt : {"--headless", "--fps", "--frames", "--prefs", "--scene", "--dump-state", "--trace", "--pref"})
    EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, WithoutADisplayTheGameSaysHowToRunAndFails) {
  const Outcome r = run("--frames 3 --prefs " + tempPrefs("nodisplay"), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_NE(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.out;
  // The first newline must also be the last character, which allows exactly one line.
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line, nothing from SDL before it:\n" << r.out;
}
