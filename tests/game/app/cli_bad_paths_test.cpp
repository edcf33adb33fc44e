// The real executable pointed at paths that are not what they should be: one clear line and a
// non-zero exit, or a run that goes on without touching them; never a hang or an abort.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/leaderboard/leaderboard_hostile_server.h"
#include "run_game.h"

namespace {

namespace fs = std::filesystem;

// `timeout` turns a hang into a failure (exit 124) instead of a stuck suite.
emberwing::test::Outcome runBounded(const std::string& args) { return emberwing::test::run(args, "timeout 60"); }

class CommandLineBadPaths : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "ew-cli-paths-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    prefs_ = " --prefs " + (dir_ / "save" / "prefs.json").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  std::string prefs_;
};

TEST_F(CommandLineBadPaths, AnInputThatIsNotAScriptFileIsOneLineAndExit2) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  for (const std::string& input : {std::string("/dev/zero"), dir_.string(), (dir_ / "fifo").string()}) {
    const emberwing::test::Outcome r = runBounded("--headless --frames 3 --input " + input + prefs_);
    EXPECT_EQ(r.code, 2) << input << "\n" << r.out;
    EXPECT_NE(r.out.find("input script: " + input + " is not a regular file"), std::string::npos) << r.out;
  }
}

TEST_F(CommandLineBadPaths, AScreenshotFolderThatCannotBeMadeIsOneLineAndExit2) {
  std::ofstream(dir_ / "plain-file") << "not a folder";
  for (const fs::path& folder : {dir_ / "plain-file", dir_ / "plain-file" / "shots"}) {
    const emberwing::test::Outcome r = runBounded("--headless --frames 3 --screenshot-every 1 " + folder.string() + prefs_);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("emberwing: --screenshot-every: cannot create the folder '" + folder.string() + "'"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("terminate"), std::string::npos) << r.out;
  }
}

// A FIFO or a device at the store's path: the game starts, plays and quits without blocking on
// it, says why it will not save, and leaves it where and what it was.
TEST_F(CommandLineBadPaths, AStoreThatIsNotAFileIsLeftAloneAndTheGameRuns) {
  const fs::path fifo = dir_ / "fifo-prefs.json";
  const fs::path device = dir_ / "device-prefs.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/null", device);
  for (const fs::path& store : {fifo, device}) {
    const auto typeBefore = fs::symlink_status(store).type();
    const emberwing::test::Outcome r = runBounded("--headless --frames 5 --prefs " + store.string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("is not a regular file; this run will not save progress"), std::string::npos) << r.out;
    EXPECT_EQ(fs::symlink_status(store).type(), typeBefore);
  }
  for (const auto& e : fs::directory_iterator(dir_)) EXPECT_EQ(e.path().string().find(".corrupt-"), std::string::npos) << e.path();
}

// The leaderboard's outbox as a FIFO (an open that would wait for ever), a link to /dev/zero (a
// read with no end) or a file with mistyped fields: the game opens the board, plays and quits,
// and says once what it did with the file. The service never answers: closing abandons the ask.
TEST_F(CommandLineBadPaths, AnOutboxThatIsNotAFileOrIsMistypedLeavesTheGameRunning) {
  emberwing::test::HostileServer service(emberwing::test::HostileServer::Mode::Stall);
  const fs::path outbox = dir_ / "save" / "leaderboard.json";
  const auto play = [&] {
    return runBounded("--headless --scene Leaderboard --frames 30 --scores-url " + service.url() + prefs_);
  };
  fs::create_directories(outbox.parent_path());
  ASSERT_EQ(::mkfifo(outbox.c_str(), 0600), 0);
  emberwing::test::Outcome r = play();
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Leaderboard: the outbox file is not a regular file"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(outbox)));

  fs::remove(outbox);
  fs::create_symlink("/dev/zero", outbox);
  r = play();
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(outbox)));

  fs::remove(outbox);
  std::ofstream(outbox) << R"({"version":"1","player":{"id":"7","token":5,"name":"Ash"},"pending":[],"queued_up_to":5})";
  r = play();
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(fs::exists(outbox.string() + ".corrupt-1"));
  EXPECT_NE(r.out.find("Leaderboard: the outbox file was unreadable and was set aside"), std::string::npos) << r.out;
}

}  // namespace
