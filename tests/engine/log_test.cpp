/*
 * Checks where a logged line ends up: in captures, in a file and on stderr. Each test sets up its
 * destinations, logs a few lines and reads them back for an exact comparison. The log file and the
 * stderr switch are shared by the whole process, so a guard object resets them when a test ends,
 * and a temporary directory keeps the files of a test apart from others.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp replaces the six X characters in place and so needs a writable string, not a
    // literal.
    std::string tmpl = (fs::temp_directory_path() / "ew-log-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // With an error code, remove_all reports a failed removal there and does not throw it out of
    // the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Keeps test noise off stderr and leaves the log without a file afterwards.
struct QuietLog {
  QuietLog() { ew::setLogToStderr(false); }
  ~QuietLog() {
    ew::setLogFile({});
    ew::setLogToStderr(true);
  }
};

// Returns the lines without their newlines. A file that cannot be opened gives an empty list.
std::vector<std::string> fileLines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(LogCapture, RecordsLinesLoggedDuringItsLifetime) {
  QuietLog quiet;
  ew::log("before any capture");
  ew::LogCapture outer;
  ew::log("Dragon stable loaded");
  {
    ew::LogCapture inner;
    ew::log("Race track loaded");
    ew::log("Race track loaded");
    // Captures nest. The inner one starts empty and sees what is logged from its creation on,
    // while the outer one keeps recording the same lines. Repeated lines are kept, not merged.
    EXPECT_EQ(inner.lines(), (std::vector<std::string>{"Race track loaded", "Race track loaded"}));
    EXPECT_EQ(inner.count("Race track loaded"), 2u);
    EXPECT_EQ(inner.count("Dragon stable loaded"), 0u);
  }
  ew::log("after inner");
  EXPECT_EQ(outer.lines(),
            (std::vector<std::string>{"Dragon stable loaded", "Race track loaded", "Race track loaded", "after inner"}));
  EXPECT_FALSE(outer.contains("before any capture"));

  // contains and count match any part of a line.
  EXPECT_TRUE(outer.contains("track"));
  EXPECT_EQ(outer.count("loaded"), 3u);
  EXPECT_FALSE(outer.contains("Wyvern"));

  outer.clear();
  EXPECT_TRUE(outer.lines().empty());
  ew::log("after clear");
  EXPECT_EQ(outer.lines(), std::vector<std::string>{"after clear"});
}

TEST(LogFile, CreatesDirectoriesAndAppends) {
  QuietLog quiet;
  TempDir dir;
  // Neither "logs" nor "deep" exists yet, so opening the file has to create both.
  const fs::path file = dir.path / "logs" / "deep" / "emberwing.log";
  ew::setLogFile(file);
  ew::log("first");
  ew::log("second");
  ew::setLogFile(file);  // reopening appends, never truncates
  ew::log("third");
  ew::setLogFile({});
  ew::log("not in the file");
  EXPECT_EQ(fileLines(file), (std::vector<std::string>{"first", "second", "third"}));
}

TEST(LogFile, UnopenableFileIsSkipped) {
  QuietLog quiet;
  TempDir dir;
  const fs::path good = dir.path / "good.log";
  // A regular file stands where the next path needs a directory, so that path cannot be opened.
  std::ofstream(dir.path / "blocker") << "a regular file, not a directory";
  ew::setLogFile(good);
  ew::log("kept");
  ew::setLogFile(dir.path / "blocker" / "emberwing.log");
  ew::LogCapture capture;
  ew::log("still logged");
  EXPECT_TRUE(capture.contains("still logged"));
  EXPECT_FALSE(fs::exists(dir.path / "blocker" / "emberwing.log"));
  // The failed switch also lets go of the earlier file: "still logged" reaches the capture but not
  // good.log.
  EXPECT_EQ(fileLines(good), std::vector<std::string>{"kept"});
}

// A symlink or a FIFO planted at the log's name gets no lines: the game neither appends to the
// file the link points at nor blocks on the FIFO.
TEST(LogFile, SymlinksAndFifosAreNotWritten) {
  QuietLog quiet;
  TempDir dir;
  const fs::path target = dir.path / "someone-elses.txt";
  std::ofstream(target) << "theirs\n";
  fs::create_symlink(target, dir.path / "link.log");
  // Opening a dangling link for creation would normally create the file it points at, so the last
  // check of this test looks for that file.
  fs::create_symlink(dir.path / "not-there-yet.txt", dir.path / "dangling.log");
  ASSERT_EQ(::mkfifo((dir.path / "fifo.log").c_str(), 0600), 0);
  // Opening a FIFO for writing waits for a reader. If that happened, SIGALRM would end the process
  // after 60 seconds; alarm(0) below cancels the timer.
  alarm(60);  // opening the FIFO must not block
  for (const char* name : {"link.log", "dangling.log", "fifo.log"}) {
    ew::setLogFile(dir.path / name);
    ew::LogCapture capture;
    ew::log("game line");
    EXPECT_TRUE(capture.contains("game line")) << name;
  }
  alarm(0);
  ew::setLogFile({});
  EXPECT_EQ(fileLines(target), std::vector<std::string>{"theirs"});
  EXPECT_FALSE(fs::exists(dir.path / "not-there-yet.txt"));
}

TEST(LogStderr, CanBeTurnedOff) {
  ew::setLogToStderr(true);
  testing::internal::CaptureStderr();
  ew::log("Wing flap audible");
  // Switched off in the middle of one stderr capture, so the same text shows the first line and
  // the absence of the second.
  ew::setLogToStderr(false);
  ew::log("Wing flap silent");
  ew::setLogToStderr(true);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Wing flap audible\n"), std::string::npos);
  EXPECT_EQ(err.find("Wing flap silent"), std::string::npos);
}

TEST(LogThreads, LinesFromManyThreadsStayWhole) {
  QuietLog quiet;
  TempDir dir;
  const fs::path file = dir.path / "threads.log";
  ew::setLogFile(file);
  ew::LogCapture capture;
  constexpr int kThreads = 8, kLines = 400;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop goes on changing t while the threads
    // run.
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) ew::log("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  }
  // Joining before the file is closed makes sure that all 3200 lines have been logged.
  for (auto& th : threads) th.join();
  ew::setLogFile({});

  std::set<std::string> expected;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kLines; ++i) expected.insert("thread " + std::to_string(t) + " line " + std::to_string(i));
  const auto captured = capture.lines();
  const auto written = fileLines(file);
  // The sizes are compared as well as the sets, since a set would hide a duplicate. A torn or
  // mixed line would not be found among the expected ones.
  ASSERT_EQ(captured.size(), expected.size());
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_EQ(std::set<std::string>(captured.begin(), captured.end()), expected);
  EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), expected);
  EXPECT_EQ(captured, written);  // the same order everywhere
}

}  // namespace
