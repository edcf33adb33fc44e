// The game's leaderboard client against the real emberwing-scores service on loopback: scores
// wait in the outbox while the service is down and arrive once when it is back.
#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "leaderboard/HttpTransport.h"
#include "leaderboard/LeaderboardClient.h"

extern char** environ;

namespace emberwing::test {
namespace {

using namespace std::chrono_literals;

#ifdef SCORES_BINARY

constexpr auto kStartBound = 60s;  // a start under a sanitizer on a busy two-core machine takes seconds
constexpr auto kStopBound = 30s;
constexpr auto kEventBound = 60s;

std::string readLog(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The port in the service's "listening" log line, 0 while there is none.
int listeningPort(const std::string& log) {
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.value("event", "") == "listening") return j.value("port", 0);
  }
  return 0;
}

// The service as a child process on loopback, its output in a log file. Port 0 lets the service
// pick a free port (named in its "listening" line); a restart asks for the same port again.
class ScoresProcess {
 public:
  ScoresProcess(const std::filesystem::path& db, const std::filesystem::path& log, int port = 0) {
    std::vector<std::string> args = {SCORES_BINARY, "--address", "127.0.0.1", "--port", std::to_string(port),
                                     "--database", db.string(), "--address-rate", "0", "--register-rate", "0",
                                     "--player-rate", "0"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::filesystem::remove(log);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&pid_, SCORES_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid_ <= 0) {
      ADD_FAILURE() << "could not start " << SCORES_BINARY;
      return;
    }
    // Waits for the "listening" line, or for the service to end without one.
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    while (std::chrono::steady_clock::now() < deadline) {
      if ((port_ = listeningPort(readLog(log))) > 0) return;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        ADD_FAILURE() << "the score service exited before it listened; its output:\n" << readLog(log);
        return;
      }
      std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "the score service printed no \"listening\" line within " << kStartBound.count()
                  << " s; its output:\n" << readLog(log);
  }
  ~ScoresProcess() { stop(); }
  int port() const { return port_; }
  // Asks the service to stop, and makes it stop if it has not within the bound (a slow, loaded
  // machine must not turn into a test that hangs).
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopBound;
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the score service did not stop within " << kStopBound.count() << " s of SIGTERM; killed";
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
    pid_ = -1;
  }

 private:
  int port_ = 0;
  pid_t pid_ = -1;
};

long long countRows(const std::filesystem::path& db, const char* sql) {
  sqlite3* h = nullptr;
  long long n = -1;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return n;
}

struct MainQueue {
  std::mutex mutex;
  std::vector<std::function<void()>> calls;
  LeaderboardClient::Poster poster() {
    return [this](std::function<void()> fn) {
      std::lock_guard lock(mutex);
      calls.push_back(std::move(fn));
    };
  }
  // Runs posted calls until `done` holds; false, with a failure naming `what`, after the bound.
  template <class Pred>
  bool until(const char* what, Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + kEventBound;
    while (std::chrono::steady_clock::now() < deadline) {
      std::vector<std::function<void()>> now;
      {
        std::lock_guard lock(mutex);
        now.swap(calls);
      }
      for (auto& fn : now) fn();
      if (done()) return true;
      std::this_thread::sleep_for(2ms);
    }
    ADD_FAILURE() << "timed out after " << kEventBound.count() << " s waiting for " << what;
    return false;
  }
};

TEST(LeaderboardServiceThreads, ScoresPostedWhileTheServiceIsDownArriveOnceWhenItReturns) {
  const auto dir = std::filesystem::temp_directory_path() / ("lb-service-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  MainQueue main;
  LeaderboardClient::Settings s;
  s.outboxFile = dir / "leaderboard.json";
  s.firstRetry = 50ms;
  s.maxRetry = 200ms;
  {
    auto service = std::make_unique<ScoresProcess>(dir / "scores.db", dir / "service.log");
    const int port = service->port();
    ASSERT_GT(port, 0);
    LeaderboardClient client(s, std::make_unique<HttpTransport>("http://127.0.0.1:" + std::to_string(port)),
                             main.poster());
    client.chooseName("Wanderer");
    ASSERT_TRUE(main.until("the registration", [&] { return client.view().playerId != 0; }));
    service->stop();

    client.scoreReached(20);
    ASSERT_TRUE(main.until("the score to wait offline in the outbox", [&] {
      return client.view().status == BoardStatus::Offline && client.view().pendingPosts == 1;
    }));
    std::ifstream in(s.outboxFile);
    const auto saved = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["pending"].size(), 1u);  // on disk while undelivered

    service = std::make_unique<ScoresProcess>(dir / "scores.db", dir / "service.log", port);
    ASSERT_EQ(service->port(), port);
    ASSERT_TRUE(main.until("the outbox to be delivered", [&] {
      return client.view().pendingPosts == 0 && client.view().status != BoardStatus::Offline;
    }));
    client.scoreReached(20);  // the same value again: nothing new
    client.refresh();
    ASSERT_TRUE(main.until("the board with the score",
                           [&] { return client.view().status == BoardStatus::Online && !client.view().top.empty(); }));
    EXPECT_EQ(client.view().top[0].name, "Wanderer");
    EXPECT_EQ(client.view().top[0].score, 20);
    ASSERT_EQ(client.view().around.size(), 1u);
    EXPECT_EQ(client.view().around[0].rank, 1);
  }
  // One post stored, however many attempts it took.
  EXPECT_EQ(countRows(dir / "scores.db", "SELECT COUNT(*) FROM posts"), 1);
  EXPECT_EQ(countRows(dir / "scores.db", "SELECT COUNT(*) FROM players"), 1);
  std::filesystem::remove_all(dir);
}

#endif

}  // namespace
}  // namespace emberwing::test
