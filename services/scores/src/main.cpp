// emberwing-scores: the leaderboard service of Emberwing.
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "Api.h"
#include "Config.h"
#include "HttpServer.h"
#include "JsonLog.h"
#include "NameMigration.h"
#include "PostgresStore.h"
#include "SqliteStore.h"
#include "Verifiers.h"

namespace {

std::unique_ptr<scores::Store> openStore(const scores::Config& c) {
  const scores::DatabaseTarget t = scores::databaseTarget(c.database);
  if (t.postgres) return std::make_unique<scores::PostgresStore>(t.location, c.dbConnections);
  return std::make_unique<scores::SqliteStore>(t.location);
}

// SIGINT and SIGTERM stop the server: it stops accepting, drops connections that wait for a
// request, lets answers under way go out (a second and a half at most) and exits.
std::thread stopOnSignal(scores::HttpServer& server, sigset_t signals) {
  return std::thread([&server, signals] {
    int sig = 0;
    sigwait(&signals, &sig);
    if (sig == SIGUSR1) return;  // the server ended by itself
    scores::logLine({{"event", "stopping"}, {"signal", sig}});
    server.stop();
  });
}

// Every connection is a file descriptor: take all the ones the system allows this process.
void raiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const scores::ConfigResult parsed = scores::parseConfig(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "emberwing-scores: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.help) {
    std::fputs(scores::usageText(), stdout);
    return 0;
  }
  const scores::Config& config = parsed.config;

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before any thread starts: all inherit it
  signal(SIGPIPE, SIG_IGN);
  raiseOpenFileLimit();

  std::unique_ptr<scores::Store> store;
  try {
    store = openStore(config);
    scores::migrateNames(config.database);
  } catch (const std::exception& e) {
    scores::logLine({{"event", "startup_failed"}, {"message", e.what()}});
    std::fprintf(stderr, "emberwing-scores: %s\n", e.what());
    return 1;
  }

  scores::VerifierSettings verifying;
  verifying.threads = config.verifiers;
  verifying.command = config.verifyCommand;
  verifying.leaseSeconds = config.verifyLease;
  verifying.limits.cpuSeconds = config.verifyCpu;
  verifying.limits.wallSeconds = config.verifyWall;
  verifying.limits.memoryBytes = std::size_t(config.verifyMemoryMb) << 20;
  scores::Verifiers verifiers(*store, verifying);
  scores::Api api(*store, config);
  api.onRunPosted([&verifiers] { verifiers.wake(); });
  scores::HttpServer server(api, config);
  std::string error;
  const int port = server.listen(config.address, config.port, error);
  if (port == 0) {
    scores::logLine({{"event", "startup_failed"}, {"message", "cannot listen: " + error}, {"address", config.address}});
    std::fprintf(stderr, "emberwing-scores: cannot listen on %s:%d: %s\n", config.address.c_str(), config.port,
                 error.c_str());
    return 1;
  }
  std::thread stopper = stopOnSignal(server, signals);
  verifiers.start();
  if (config.verifiers > 0 && config.verifyCommand.empty())
    scores::logLine({{"event", "verifiers_off"}, {"message", "--verifiers without --verify-command: runs stay pending"}});
  scores::logLine({{"event", "listening"}, {"address", config.address}, {"port", port}, {"store", store->kind()}});
  server.run();
  verifiers.stop();  // the re-runs under way are stopped and their runs given back to the queue
  pthread_kill(stopper.native_handle(), SIGUSR1);
  stopper.join();
  scores::logLine({{"event", "stopped"}});
  return 0;
}
