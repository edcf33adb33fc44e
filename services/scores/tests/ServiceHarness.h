#pragma once
// Runs emberwing-scores as a child process on a free loopback port, collects its log lines, and
// gives the tests an HTTP client and direct access to the database behind it.
#include <httplib.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace scores::test {

enum class Backend { Sqlite, Postgres };

// The service's rate limits off, for the tests that are not about them.
inline const std::vector<std::string> kNoLimits = {"--address-rate", "0", "--register-rate", "0", "--player-rate", "0"};
const char* backendName(Backend b);

// A fresh, empty database for one test: a SQLite file in a temporary folder, or a schema of its
// own in the PostgreSQL server named by EMBERWING_SCORES_TEST_PG. `available` is false (with the
// reason in `why`) when that server is not configured.
class TestDatabase {
 public:
  explicit TestDatabase(Backend b);
  ~TestDatabase();
  bool available() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  const std::string& setting() const { return setting_; }  // the --database value
  long long count(const std::string& sql);                 // a SELECT COUNT(*) ... against it
  void exec(const std::string& sql);                       // any statement; throws when it fails
  // Holds the database's write lock (SQLite's, or on PostgreSQL the posts table's) until the
  // holder is destroyed, as a backup or a long migration would: writes wait, reads go on.
  struct WriteLock {
    virtual ~WriteLock() = default;
  };
  std::unique_ptr<WriteLock> lockWrites();
  // PostgreSQL: how many sessions wait for a lock now. (SQLite shows no such thing: -1.)
  long long lockWaiters();

 private:
  Backend backend_;
  std::string setting_, why_, schema_, baseUrl_;
  std::filesystem::path dir_;
};

class Service {
 public:
  // Starts the service with these extra flags and waits for its "listening" line (60 s at most:
  // a start under a sanitizer on a busy two-core machine takes seconds).
  Service(const std::string& database, std::vector<std::string> flags = {});
  ~Service();  // SIGTERM, then waits
  bool running() const { return port_ > 0; }
  // Why the service is not running: what the start waited for, and what the service printed.
  std::string whyNotRunning() const;
  int port() const { return port_; }
  void kill9();
  // Stops with SIGTERM; the exit code. A service still running 30 s after SIGTERM is killed, and
  // the result is -1.
  int stop();
  // Stops with SIGTERM and waits at most `seconds`: the exit code, or -2 when it was still
  // running then (it is killed).
  int stopWithin(double seconds);
  std::vector<std::string> logLines() const;
  std::unique_ptr<httplib::Client> client() const;

 private:
  void readOutput(int fd);
  pid_t pid_ = -1;
  int port_ = 0;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool ended_ = false;
};

// A raw TCP connection to the service, for clients that misbehave on purpose. `from` is the
// local address to connect from (any of 127.0.0.0/8), so a test can play several clients.
class RawConnection {
 public:
  explicit RawConnection(int port, const std::string& from = "127.0.0.1");
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  bool connected() const { return fd_ >= 0; }
  // False once the peer has closed or reset the connection (or 5 s pass without progress).
  bool send(const std::string& bytes);
  // True when something (data or the end) waits to be read within `timeoutMs`.
  bool readable(int timeoutMs);
  // Reads until the peer closes, or `timeoutMs` pass; what arrived. `closed` tells which.
  std::string readUntilClosed(int timeoutMs, bool* closed = nullptr);
  // Reads until a whole HTTP response with a Content-Length has arrived, or `timeoutMs` pass.
  std::string readResponse(int timeoutMs);

 private:
  int fd_ = -1;
};

// Runs the service binary with these arguments to completion; its exit code and its output.
struct RunResult {
  int exitCode = -1;
  std::string out;
};
RunResult runBinary(const std::vector<std::string>& args);

// Small request helpers: the JSON body (null when it is not JSON) and the status.
struct Reply {
  int status = 0;
  nlohmann::json body;
  std::string raw;
  httplib::Headers headers;
};
Reply send(httplib::Client& c, const std::string& method, const std::string& path, const std::string& body = "",
           const std::string& token = "", const std::string& contentType = "application/json");
struct Player {
  long long id = 0;
  std::string token;
};
Player registerPlayer(httplib::Client& c, const std::string& name);
Reply postScore(httplib::Client& c, const Player& p, int score, const std::string& postId);

}  // namespace scores::test
