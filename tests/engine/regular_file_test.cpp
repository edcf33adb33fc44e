// Reading the files the game is pointed at: regular files only, never blocking, within a bound.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/replay/InputScript.h"
#include "engine/io/RegularFile.h"
#include "engine/log/Log.h"

namespace {

namespace fs = std::filesystem;

class RegularFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ew::setLogToStderr(false);
    std::string tmpl = (fs::temp_directory_path() / "ew-regular-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    ew::setLogToStderr(true);
  }
  fs::path dir_;
};

TEST_F(RegularFileTest, OnlyRegularFilesWithinTheBoundAreRead) {
  std::ofstream(dir_ / "ten") << "0123456789";
  fs::create_symlink(dir_ / "ten", dir_ / "link");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir_ / "dir");
  const struct {
    fs::path path;
    std::size_t bound;
    ew::FileRead expected;
  } cases[] = {
      {dir_ / "ten", 10, ew::FileRead::Ok},
      {dir_ / "link", 10, ew::FileRead::Ok},
      {dir_ / "ten", 9, ew::FileRead::TooLarge},
      {dir_ / "missing", 10, ew::FileRead::Missing},
      {dir_ / "ten" / "under a file", 10, ew::FileRead::Missing},
      {dir_ / "fifo", 10, ew::FileRead::NotRegular},
      {dir_ / "dir", 10, ew::FileRead::NotRegular},
      {"/dev/zero", 10, ew::FileRead::NotRegular},
  };
  alarm(60);  // opening the FIFO must not block; fail here rather than hang
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string text = "stale";
    EXPECT_EQ(ew::readRegularFile(c.path, c.bound, text), c.expected);
    EXPECT_EQ(text, c.expected == ew::FileRead::Ok ? "0123456789" : "");
  }
  alarm(0);
}

TEST_F(RegularFileTest, InputScriptsThatAreNotFilesAreRefusedByName) {
  const fs::path huge = dir_ / "huge.txt";
  std::ofstream(huge) << "1 key A\n";
  fs::resize_file(huge, ew::InputScript::kMaxBytes + 1);  // sparse: costs no disk
  const struct {
    std::string path;
    const char* says;
  } cases[] = {
      {"/dev/zero", "is not a regular file"},
      {dir_.string(), "is not a regular file"},
      {huge.string(), "is larger than 64 MiB"},
  };
  for (const auto& c : cases) {
    ew::InputScript script;
    script.events.resize(1);
    const std::string error = ew::InputScript::load(c.path, script);
    EXPECT_EQ(error, "input script: " + c.path + " " + c.says);
    EXPECT_TRUE(script.events.empty());
  }
}

// A recording is written only where a regular file is or may be: into a FIFO it would block.
TEST_F(RegularFileTest, RecordingsAreWrittenOnlyAsRegularFiles) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  ew::InputScript script;
  std::string error = ew::InputScript::parse("5 key Escape\n", script);
  ASSERT_EQ(error, "");
  alarm(60);  // a write that blocks on the FIFO fails here instead of hanging
  EXPECT_FALSE(script.save(dir_ / "fifo"));
  EXPECT_FALSE(script.save(dir_));
  EXPECT_FALSE(script.save("/dev/null"));
  alarm(0);
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  ASSERT_TRUE(script.save(dir_ / "run.txt"));
  ASSERT_TRUE(script.save(dir_ / "run.txt"));  // and again over its own file
  ew::InputScript again;
  EXPECT_EQ(ew::InputScript::load(dir_ / "run.txt", again), "");
  EXPECT_EQ(again.toText(), script.toText());
}

}  // namespace
