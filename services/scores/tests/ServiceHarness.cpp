/*
 * Launches the service binary on a throwaway SQLite or PostgreSQL database, then drives it over
 * HTTP or raw sockets. A test database comes first, because its setting string is passed to the
 * service on the command line. Child output flows through one pipe to a reader thread, which finds
 * the port, stores the lines and wakes the constructor waiting for them; a mutex and condition
 * variable join the two threads. The same pipe tells of the child's end: the reader finishes at
 * end of file, so every stop path ends the process before joining the thread.
 */
#include "ServiceHarness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pqxx/pqxx>
#include <random>
#include <sqlite3.h>

extern char** environ;

namespace scores::test {

using namespace std::chrono_literals;

// The messages in whyNotRunning() and stop() spell out 60 s and 30 s as text, so change them
// together with these bounds.
constexpr auto kStartBound = 60s;
constexpr auto kStopBound = 30s;

const char* backendName(Backend b) { return b == Backend::Sqlite ? "sqlite" : "postgres"; }

namespace {

// The process id separates test programs running side by side, the counter separates calls within
// one program, and the random part separates runs that get the same process id. Only digits and
// underscores come out, so the result fits in an unquoted schema name.
std::string uniqueSuffix() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  return std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + std::to_string(rd() % 100000);
}

// Makes each connection opened with the returned URL resolve unqualified table names in this
// schema. %3D is an encoded "=", needed inside a query value. A URL that already has a "?" gets
// "&options=..." appended, any other gets "?options=...".
std::string withSearchPath(const std::string& url, const std::string& schema) {
  return url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
}

}  // namespace

TestDatabase::TestDatabase(Backend b) : backend_(b) {
  if (b == Backend::Sqlite) {
    dir_ = std::filesystem::temp_directory_path() / ("scores-test-" + uniqueSuffix());
    std::filesystem::create_directories(dir_);
    setting_ = (dir_ / "scores.db").string();
    return;
  }
  const char* url = std::getenv("EMBERWING_SCORES_TEST_PG");
  if (!url || !*url) {
    // setting_ and schema_ stay empty here, so the destructor has no schema to drop.
    why_ = "EMBERWING_SCORES_TEST_PG is not set: run under scripts/with-postgres to test against PostgreSQL";
    return;
  }
  baseUrl_ = url;
  schema_ = "t_" + uniqueSuffix();
  pqxx::connection c(baseUrl_);
  pqxx::nontransaction tx(c);
  // Run outside a transaction block, so the schema is committed at once and visible to the
  // connections opened later.
  tx.exec("CREATE SCHEMA " + schema_);
  setting_ = withSearchPath(baseUrl_, schema_);
}

// Drops the schema through the base URL, with CASCADE because it holds tables by then. Exceptions
// are swallowed since one leaving a destructor would end the whole test program.
TestDatabase::~TestDatabase() {
  try {
    if (backend_ == Backend::Sqlite && !dir_.empty()) std::filesystem::remove_all(dir_);
    if (backend_ == Backend::Postgres && !schema_.empty()) {
      pqxx::connection c(baseUrl_);
      pqxx::nontransaction tx(c);
      tx.exec("DROP SCHEMA " + schema_ + " CASCADE");
    }
  } catch (const std::exception&) {
  }
}

// Opens a fresh connection per call, so it sees what other connections have committed. A failure
// gives -1 on SQLite but an exception on PostgreSQL.
long long TestDatabase::count(const std::string& sql) {
  if (backend_ == Backend::Postgres) {
    pqxx::connection c(setting_);
    pqxx::nontransaction tx(c);
    return tx.exec(sql)[0][0].as<long long>();
  }
  sqlite3* db = nullptr;
  long long n = -1;
  // Read-only mode also keeps SQLite from creating the file when it does not exist yet.
  if (sqlite3_open_v2(setting_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int64(st, 0);
    // The statement must be finalized before the close, which otherwise refuses with SQLITE_BUSY.
    // Finalizing a null statement does nothing.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return n;
}

void TestDatabase::exec(const std::string& sql) {
  if (backend_ == Backend::Postgres) {
    pqxx::connection c(setting_);
    pqxx::nontransaction tx(c);
    tx.exec(sql);
    return;
  }
  sqlite3* db = nullptr;
  char* err = nullptr;
  // The comma expression sets a 5 s wait for a competing lock and then yields true, so the chain
  // goes on to the statement whatever the call returns.
  const bool ok = sqlite3_open(setting_.c_str(), &db) == SQLITE_OK && (sqlite3_busy_timeout(db, 5000), true) &&
                  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK;
  // Copied before the two calls below, which release the memory that err and sqlite3_errmsg()
  // point to.
  const std::string message = err ? err : (db ? sqlite3_errmsg(db) : "cannot open");
  sqlite3_free(err);
  sqlite3_close(db);
  if (!ok) throw std::runtime_error(message);
}

namespace {

struct SqliteWriteLock : TestDatabase::WriteLock {
  explicit SqliteWriteLock(const std::string& path) {
    // BEGIN IMMEDIATE takes the write lock at once, while a plain BEGIN would wait for the first
    // write statement. No busy timeout is set, so a lock held by another connection makes this
    // throw instead of wait.
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK || sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot take the SQLite write lock");
  }
  ~SqliteWriteLock() override {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  sqlite3* db = nullptr;
};

struct PostgresWriteLock : TestDatabase::WriteLock {
  // EXCLUSIVE mode conflicts with the lock that INSERT, UPDATE and DELETE take, but not with that
  // of a plain SELECT. The posts table must already exist in the schema.
  explicit PostgresWriteLock(const std::string& url) : c(url), tx(c) { tx.exec("LOCK TABLE posts IN EXCLUSIVE MODE"); }
  // Declared before tx because members are destroyed in reverse order: the transaction must end
  // while its connection is still open.
  pqxx::connection c;
  pqxx::work tx;  // rolled back when destroyed: the lock goes with it
};

}  // namespace

std::unique_ptr<TestDatabase::WriteLock> TestDatabase::lockWrites() {
  if (backend_ == Backend::Postgres) return std::make_unique<PostgresWriteLock>(setting_);
  return std::make_unique<SqliteWriteLock>(setting_);
}

long long TestDatabase::lockWaiters() {
  if (backend_ != Backend::Postgres) return -1;
  // pg_stat_activity covers the sessions of the whole server, not just those using this schema.
  return count("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'");
}

namespace {

// Starts the binary with stdout and stderr joined in one pipe and hands its read end to the
// caller, who must close it. Returns -1 when the process cannot be started.
pid_t spawn(const std::vector<std::string>& args, int& outFd) {
  int pipeFds[2];
  // Close-on-exec keeps the child from inheriting the pipe's own descriptors; the copies that dup2
  // makes as 1 and 2 do not carry the flag and stay open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  fcntl(pipeFds[1], F_SETPIPE_SZ, 1 << 20);  // room for a burst of log lines (the default holds 64 KiB)
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  std::vector<char*> argv;
  // EMBERWING_SCORES_BINARY runs another build of the service (a before and after pair of benchmarks).
  const char* other = std::getenv("EMBERWING_SCORES_BINARY");
  std::string binary = other && *other ? other : SCORES_BINARY;
  argv.push_back(binary.data());
  // argv needs mutable char pointers, so the arguments are copied; the copy must not be resized
  // once its pointers are taken.
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this write end, reading the pipe would never reach end of file, even
  // after the child exits.
  close(pipeFds[1]);
  outFd = pipeFds[0];
  return pid;
}

}  // namespace

Service::Service(const std::string& database, std::vector<std::string> flags) {
  // Port 0 lets the system pick a free port; readOutput() learns the number from the service's
  // log.
  std::vector<std::string> args = {"--address", "127.0.0.1", "--port", "0", "--database", database};
  args.insert(args.end(), flags.begin(), flags.end());
  int fd = -1;
  pid_ = spawn(args, fd);
  if (pid_ < 0) return;
  reader_ = std::thread([this, fd] { readOutput(fd); });
  std::unique_lock lock(mutex_);
  // Ends early on either outcome, a known port or the end of the output. Nothing is thrown on
  // failure, so callers check running().
  changed_.wait_for(lock, kStartBound, [&] { return port_ > 0 || ended_; });
}

std::string Service::whyNotRunning() const {
  std::lock_guard lock(mutex_);
  if (port_ > 0) return {};
  std::string why = pid_ < 0 ? "emberwing-scores could not be started"
                    : ended_ ? "emberwing-scores ended before its \"listening\" line"
                             : "emberwing-scores printed no \"listening\" line within 60 s";
  why += "; its output:";
  for (const std::string& line : lines_) why += "\n" + line;
  return why;
}

// Runs on the reader thread. A read can end anywhere in a line, so the rest waits in pending:
// "ab\ncd" followed by "ef\n" gives the lines "ab" and "cdef".
void Service::readOutput(int fd) {
  std::string pending;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) {
    pending.append(buf, size_t(n));
    size_t nl;
    while ((nl = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      std::lock_guard lock(mutex_);
      // Only until the port is known: a benchmark's thousands of lines a second are kept as they are,
      // so that this reader keeps up and the service never waits on a full pipe.
      if (port_ == 0 && line.find("listening") != std::string::npos) {
        // With exceptions off, a line that is not JSON yields a discarded value, which is_object()
        // rejects.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("event", "") == "listening") port_ = j.value("port", 0);
      }
      lines_.push_back(std::move(line));
      changed_.notify_all();
    }
  }
  close(fd);
  std::lock_guard lock(mutex_);
  // Set under the mutex, so the waiting constructor cannot miss it between testing its condition
  // and going to sleep.
  ended_ = true;
  changed_.notify_all();
}

void Service::kill9() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    // Reaps the child so that no zombie remains; resetting pid_ then keeps a later stop() from
    // signalling a process id that may have been reused.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Joined after the process has ended and without holding mutex_, which the reader needs to
  // finish.
  if (reader_.joinable()) reader_.join();
}

int Service::stop() {
  // Stays -1 when there is no process left to stop. Its low seven bits are 127, not 0, so
  // WIFEXITED is false and the result is -1, as for a child ended by a signal.
  int status = -1;
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopBound;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        std::fprintf(stderr, "emberwing-scores did not stop within 30 s of SIGTERM; killed\n");
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        status = -1;
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
    pid_ = -1;
  }
  if (reader_.joinable()) reader_.join();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Service::stopWithin(double seconds) {
  int status = -1;
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    pid_t done = 0;
    // waitpid() gives 0 while the child runs. It is asked before the clock is, so even a bound of
    // 0 seconds checks once before the kill.
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    if (done == 0) {
      kill9();
      return -2;
    }
    pid_ = -1;
  }
  if (reader_.joinable()) reader_.join();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Service::~Service() { stop(); }

RawConnection::RawConnection(int port, const std::string& from) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  timeval fiveSeconds{5, 0};
  // On Linux this timeout bounds connect() as well as send().
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &fiveSeconds, sizeof fiveSeconds);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, "127.0.0.1", &peer.sin_addr);
  // The local port is left at 0, so bind() fixes only the address and the system picks the port.
  if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd_, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) close(fd_);
}

bool RawConnection::send(const std::string& bytes) {
  size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; a SIGPIPE would end
    // the test program. The loop is needed because one call may take only part of the bytes.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return fd_ >= 0;
}

bool RawConnection::readable(int timeoutMs) {
  pollfd p{fd_, POLLIN, 0};
  return fd_ >= 0 && poll(&p, 1, timeoutMs) > 0;
}

std::string RawConnection::readUntilClosed(int timeoutMs, bool* closed) {
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  if (closed) *closed = false;
  char buf[65536];
  while (std::chrono::steady_clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The minimum of 1 ms matters: the deadline can pass between the two clock readings, and a
    // negative timeout would make poll() wait without limit.
    if (!readable(int(std::max<long>(1, left.count())))) continue;
    const ssize_t n = recv(fd_, buf, sizeof buf, 0);
    // Zero is an orderly close and a negative value an error such as a reset; both are reported as
    // closed.
    if (n <= 0) {
      if (closed) *closed = true;
      break;
    }
    out.append(buf, size_t(n));
  }
  return out;
}

std::string RawConnection::readResponse(int timeoutMs) {
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[65536];
  while (std::chrono::steady_clock::now() < deadline) {
    const size_t end = out.find("\r\n\r\n");
    if (end != std::string::npos) {
      const size_t at = out.find("Content-Length: ");
      const size_t length = at == std::string::npos ? 0 : std::stoul(out.substr(at + 16));
      // The 4 is the blank line's "\r\n\r\n". With it found at offset 80 and a Content-Length of
      // 25, the response is whole at 80 + 4 + 25 = 109 bytes. Without that header the length
      // counts as 0, so the end of the headers is enough.
      if (out.size() >= end + 4 + length) return out;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!readable(int(std::max<long>(1, left.count())))) continue;
    const ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, size_t(n));
  }
  return out;
}

// Returns a copy, because the reader thread may be appending at the same time.
std::vector<std::string> Service::logLines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::unique_ptr<httplib::Client> Service::client() const {
  auto c = std::make_unique<httplib::Client>("127.0.0.1", port_);
  c->set_connection_timeout(5);
  c->set_read_timeout(10);
  c->set_tcp_nodelay(true);
  return c;
}

RunResult runBinary(const std::vector<std::string>& args) {
  RunResult r;
  int fd = -1;
  const pid_t pid = spawn(args, fd);
  if (pid < 0) return r;
  // Output is drained before waitpid(): a child blocked on a full pipe would never exit.
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) r.out.append(buf, size_t(n));
  close(fd);
  int status = 0;
  waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

Reply send(httplib::Client& c, const std::string& method, const std::string& path, const std::string& body,
           const std::string& token, const std::string& contentType) {
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  auto call = [&]() -> httplib::Result {
    if (method == "GET") return c.Get(path, headers);
    if (method == "POST") return c.Post(path, headers, body, contentType);
    if (method == "PATCH") return c.Patch(path, headers, body, contentType);
    if (method == "PUT") return c.Put(path, headers, body, contentType);
    // Any method not named above is sent as DELETE.
    return c.Delete(path, headers, body, contentType);
  };
  httplib::Result res = call();
  Reply r;
  // Without a response the status stays 0, which no HTTP reply carries.
  if (!res) return r;
  r.status = res->status;
  r.raw = res->body;
  r.headers = res->headers;
  r.body = nlohmann::json::parse(res->body, nullptr, false);
  if (r.body.is_discarded()) r.body = nullptr;
  return r;
}

// Anything but a 201 gives a Player with id 0 and an empty token, and send() leaves out the
// Authorization header for an empty token.
Player registerPlayer(httplib::Client& c, const std::string& name) {
  Reply r = send(c, "POST", "/v1/players", nlohmann::json{{"name", name}}.dump());
  if (r.status != 201) return {};
  return {r.body["id"].get<long long>(), r.body["token"].get<std::string>()};
}

Reply postScore(httplib::Client& c, const Player& p, int score, const std::string& postId) {
  return send(c, "POST", "/v1/players/" + std::to_string(p.id) + "/scores",
              nlohmann::json{{"score", score}, {"post_id", postId}}.dump(), p.token);
}

}  // namespace scores::test
