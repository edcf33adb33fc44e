// emberwing-scores: the leaderboard service of Emberwing.
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "Api.h"
#include "Config.h"
#include "JsonLog.h"
#include "PostgresStore.h"
#include "SqliteStore.h"

namespace {

std::unique_ptr<scores::Store> openStore(const scores::Config& c) {
  const scores::DatabaseTarget t = scores::databaseTarget(c.database);
  if (t.postgres) return std::make_unique<scores::PostgresStore>(t.location, c.dbConnections);
  return std::make_unique<scores::SqliteStore>(t.location);
}

// SIGINT and SIGTERM stop the server cleanly: requests under way finish, then the process exits.
std::thread stopOnSignal(httplib::Server& server, sigset_t signals) {
  return std::thread([&server, signals] {
    int sig = 0;
    sigwait(&signals, &sig);
    if (sig == SIGUSR1) return;  // the server ended by itself
    scores::logLine({{"event", "stopping"}, {"signal", sig}});
    server.stop();
  });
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

  std::unique_ptr<scores::Store> store;
  try {
    store = openStore(config);
  } catch (const std::exception& e) {
    scores::logLine({{"event", "startup_failed"}, {"message", e.what()}});
    std::fprintf(stderr, "emberwing-scores: %s\n", e.what());
    return 1;
  }

  httplib::Server server;
  scores::Api api(*store, config);
  api.install(server);
  // The HTTP library listens with a backlog of 5, which drops connections when many clients
  // arrive at once; the listening socket is captured here and its backlog raised after binding.
  int listenSocket = -1;
  server.set_socket_options([&listenSocket](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listenSocket = sock;
  });
  int port = config.port;
  const bool bound = port == 0 ? (port = server.bind_to_any_port(config.address)) > 0
                               : server.bind_to_port(config.address, port);
  if (!bound) {
    scores::logLine({{"event", "startup_failed"}, {"message", "cannot listen"}, {"address", config.address}});
    std::fprintf(stderr, "emberwing-scores: cannot listen on %s:%d\n", config.address.c_str(), config.port);
    return 1;
  }
  if (listenSocket >= 0) ::listen(listenSocket, SOMAXCONN);
  std::thread stopper = stopOnSignal(server, signals);
  scores::logLine({{"event", "listening"}, {"address", config.address}, {"port", port}, {"store", store->kind()}});
  const bool clean = server.listen_after_bind();
  pthread_kill(stopper.native_handle(), SIGUSR1);
  stopper.join();
  scores::logLine({{"event", "stopped"}});
  return clean ? 0 : 1;
}
