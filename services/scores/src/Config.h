#pragma once
// The service's settings: built-in defaults, then a JSON config file (--config), then flags.
#include <string>
#include <vector>

namespace scores {

struct Config {
  std::string address = "127.0.0.1";
  int port = 8080;  // 0: any free port (the "listening" log line names it)
  // "sqlite:PATH" or a plain path for SQLite; "postgresql://..." (or "postgres://...") for PostgreSQL.
  std::string database = "emberwing-scores.db";
  int dbConnections = 8;  // PostgreSQL pool size
  // The handlers wait on the database on threads of their own, so a slow store never holds up
  // the threads that read requests and write answers. A write holds its thread until its batch is
  // committed, so the handler threads also bound how many writes one commit can carry.
  int threads = 64;       // threads that run the handlers
  int ioThreads = 4;      // threads that carry the connections
  int maxBody = 4096;     // bytes; larger requests get 413, chunked ones as soon as they pass it
  // A client must send a request's whole header block within headerTimeout seconds of the
  // connection opening (or of the previous answer), and its body within bodyTimeout more; a
  // client that does not is dropped. Answers must be taken within bodyTimeout too.
  double headerTimeout = 5, bodyTimeout = 10;
  int maxConnections = 4096;            // open at once, in all; more are answered 503 and closed
  int maxConnectionsPerAddress = 64;    // open at once from one client address
  int maxHeaderBytes = 8192;            // the request line and headers together; more get 431
  int maxHeaders = 64;                  // header fields in one request; more get 431
  double addressRate = 20, addressBurst = 40;   // any request, per client address
  double registerRate = 0.2, registerBurst = 5; // registrations, per client address
  double playerRate = 2, playerBurst = 10;      // writes, per player
  bool trustProxy = false;  // take the client address from X-Forwarded-For (behind a load balancer)
  // A posted run carries a race record of up to 4 MiB, which JSON escaping may make longer.
  int maxRunBody = 9 << 20;
  double runRate = 0.1, runBurst = 5;  // posted runs, per player: each costs a re-run
  // Verifiers: threads of this instance that re-run posted races, `verifyCommand` (the game and
  // "--verify"; none: runs stay pending). A claimed run is leased for `verifyLease` seconds and the
  // lease renewed while its re-run goes on, so a run whose verifier died is taken up again.
  int verifiers = 0;
  std::vector<std::string> verifyCommand;
  double verifyLease = 30;
  double verifyCpu = 10, verifyWall = 30;  // seconds of processor and of wall-clock time a re-run may take
  int verifyMemoryMb = 512;                // its address space
};

struct ConfigResult {
  Config config;
  bool help = false;
  std::string error;  // one line; empty when good
};

ConfigResult parseConfig(const std::vector<std::string>& args);
const char* usageText();

// Which back end a database setting names, and its path or URL.
struct DatabaseTarget {
  bool postgres = false;
  std::string location;
};
DatabaseTarget databaseTarget(const std::string& database);

}  // namespace scores
