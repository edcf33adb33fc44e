// The game's leaderboard client against the real emberwing-scores service on loopback: scores
// wait in the outbox while the service is down and arrive once when it is back.
#include <gtest/gtest.h>

#include <cstdio>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "leaderboard/HttpTransport.h"
#include "leaderboard/LeaderboardClient.h"

extern char** environ;

namespace emberwing::test {
namespace {

using namespace std::chrono_literals;

#ifdef SCORES_BINARY

int freeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

// The service as a child process, quiet, answering once /healthz does.
class ScoresProcess {
 public:
  ScoresProcess(int port, const std::filesystem::path& db) : port_(port) {
    std::vector<std::string> args = {SCORES_BINARY, "--port", std::to_string(port), "--database", db.string(),
                                     "--address-rate", "0", "--register-rate", "0", "--player-rate", "0"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, SCORES_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    httplib::Client c("127.0.0.1", port_);
    c.set_connection_timeout(1);  // httplib's own default is minutes: a loaded machine must not stall here
    c.set_read_timeout(2);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
      if (auto r = c.Get("/healthz"); r && r->status == 200) return;
      std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "the score service did not start";
  }
  ~ScoresProcess() { stop(); }
  // Asks the service to stop, and makes it stop if it has not within 10 s (a slow, loaded machine
  // must not turn into a test that hangs).
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        std::fprintf(stderr, "the score service did not stop on SIGTERM within 10 s; killed\n");
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
    pid_ = -1;
  }

 private:
  int port_;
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
  template <class Pred>
  bool until(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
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
    return false;
  }
};

TEST(LeaderboardServiceThreads, ScoresPostedWhileTheServiceIsDownArriveOnceWhenItReturns) {
  const auto dir = std::filesystem::temp_directory_path() / ("lb-service-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const int port = freeLoopbackPort();
  ASSERT_GT(port, 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(port);
  MainQueue main;
  LeaderboardClient::Settings s;
  s.outboxFile = dir / "leaderboard.json";
  s.firstRetry = 50ms;
  s.maxRetry = 200ms;
  {
    auto service = std::make_unique<ScoresProcess>(port, dir / "scores.db");
    LeaderboardClient client(s, std::make_unique<HttpTransport>(url), main.poster());
    client.chooseName("Wanderer");
    ASSERT_TRUE(main.until([&] { return client.view().playerId != 0; }));
    service->stop();

    client.scoreReached(20);
    ASSERT_TRUE(main.until([&] { return client.view().status == BoardStatus::Offline && client.view().pendingPosts == 1; }));
    std::ifstream in(s.outboxFile);
    const auto saved = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["pending"].size(), 1u);  // on disk while undelivered

    service = std::make_unique<ScoresProcess>(port, dir / "scores.db");
    ASSERT_TRUE(main.until([&] { return client.view().pendingPosts == 0 && client.view().status != BoardStatus::Offline; }));
    client.scoreReached(20);  // the same value again: nothing new
    client.refresh();
    ASSERT_TRUE(main.until([&] { return client.view().status == BoardStatus::Online && !client.view().top.empty(); }));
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
