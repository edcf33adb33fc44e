// The real game killed with SIGKILL at random moments while its store changes, and is saved, every
// frame: the store always reads as one complete state, and the next start clears what the kill left behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/PrefStore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFillKeys = 200;  // a torn write would lose some of them
// A fixed number of kills, however fast the machine: on a slow or busy one the test takes longer,
// it does not test less. Each wait for a save is bounded on its own.
constexpr int kKills = 150;
constexpr auto kFirstSaveBound = std::chrono::seconds(60);

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string fillKey(int i) { return "fill" + std::to_string(i); }

// Changes with every save: a new file renamed into place, or a file written again.
std::pair<ino_t, long long> stampOf(const fs::path& p) {
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return {0, 0};
  return {st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

pid_t startGame(const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(EMBERWING_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, EMBERWING_BINARY, &quiet, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&quiet);
  return pid;
}

nlohmann::json valuesOf(const fs::path& file) {
  const auto doc = nlohmann::json::parse(readFile(file), nullptr, false);
  if (doc.is_discarded() || doc.value("format", 0) != 1 || !doc.contains("values") || !doc["values"].is_object()) return nullptr;
  return doc["values"];
}

// What is wrong with the store file as found after a kill; empty when it is one complete state:
// every seeded key as it was, and no key that a whole run of the game (`whole`) does not write.
std::string checkStore(const fs::path& file, const nlohmann::json& whole) {
  const nlohmann::json v = valuesOf(file);
  if (v.is_null()) return "the store is not whole format 1 JSON";
  for (int i = 0; i < kFillKeys; ++i)
    if (!v.contains(fillKey(i)) || v[fillKey(i)] != i * 7) return "the store lost " + fillKey(i);
  const std::set<int> toggleStates{0, 1, 10};
  if (v.contains("enemyactivez") && !toggleStates.count(v["enemyactivez"].get<int>())) return "the view toggle holds a value never written";
  for (const auto& [key, value] : v.items())
    if (!whole.contains(key)) return "the store holds " + key + ", a key never written";
  return {};
}

std::vector<std::string> temporariesIn(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".tmp-") != std::string::npos) out.push_back(e.path().filename().string());
  return out;
}

class CrashInjection : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "ew-crash-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    store_ = dir_ / "prefs.json";
    script_ = dir_ / "toggle.txt";
    // The autopilot flies while the view toggle is clicked every frame: the store changes, and
    // so is saved, every frame.
    std::ofstream script(script_);
    for (int frame = 1; frame <= 20000; ++frame) script << frame << " click ViewToggle\n";
    nlohmann::json seed{{"format", 1}, {"values", nlohmann::json::object()}};
    for (int i = 0; i < kFillKeys; ++i) seed["values"][fillKey(i)] = i * 7;
    std::ofstream(store_) << seed.dump(2);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::vector<std::string> gameArgs(const std::string& frames, const fs::path& store) const {
    return {"--headless", "--scene", "GamePlay", "--autopilot", "--frames", frames, "--input", script_.string(), "--prefs", store.string()};
  }
  std::vector<std::string> gameArgs(const std::string& frames) const { return gameArgs(frames, store_); }
  // The values a run left alone writes from the same seeded store. Saves run beside the frames,
  // so a killed run may have got as far as the race's finish and its pay: 20,000 frames is far
  // past what a run does in the moments before its kill.
  nlohmann::json wholeRunValues() const {
    const fs::path whole = dir_ / "whole";
    fs::create_directories(whole);
    fs::copy_file(store_, whole / "prefs.json");
    const pid_t game = startGame(gameArgs("20000", whole / "prefs.json"));
    int status = 0;
    if (game <= 0 || ::waitpid(game, &status, 0) != game || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return nullptr;
    return valuesOf(whole / "prefs.json");
  }
  fs::path dir_, store_, script_;
};

TEST_F(CrashInjection, KilledDuringPerFrameSavesTheStoreIsAlwaysWhole) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> afterFirstSaveUs(0, 40000);
  const nlohmann::json whole = wholeRunValues();
  ASSERT_FALSE(whole.is_null()) << "a run left alone did not end with a whole store";

  int midWrite = 0;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto before = stampOf(store_);
    const pid_t game = startGame(gameArgs("1000000"));
    ASSERT_GT(game, 0);
    // Wait for this run's first save, then a little more.
    const Clock::time_point launched = Clock::now();
    while (stampOf(store_) == before && Clock::now() - launched < kFirstSaveBound)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    const bool saving = stampOf(store_) != before;
    std::this_thread::sleep_for(std::chrono::microseconds(afterFirstSaveUs(rng)));
    ASSERT_EQ(::kill(game, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(game, &status, 0), game);
    ASSERT_TRUE(saving) << "waited " << kFirstSaveBound.count() << " s for the game's first save; it never saved";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended before the kill";

    ASSERT_EQ(checkStore(store_, whole), "");
    // The kill may leave the one temporary file it was writing; the start before it cleared older ones.
    const std::size_t temporaries = temporariesIn(dir_).size();
    ASSERT_LE(temporaries, 1u);
    midWrite += int(temporaries);
  }
  std::printf("killed the game %d times during per-frame saves, %d of them in the middle of writing\n", kKills, midWrite);

  // A run that ends normally leaves a whole store and no temporary file; no run found it corrupt.
  const pid_t last = startGame(gameArgs("30"));
  ASSERT_GT(last, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(last, &status, 0), last);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(checkStore(store_, whole), "");
  EXPECT_TRUE(temporariesIn(dir_).empty());
  const std::string log = readFile(dir_ / "emberwing.log");
  EXPECT_EQ(log.find("corrupt"), std::string::npos) << log.substr(0, 2000);
  EXPECT_EQ(log.find("dropped"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.corrupt-1"));
}

}  // namespace
