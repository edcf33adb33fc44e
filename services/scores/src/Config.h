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
  int threads = 16;       // request workers
  int maxBody = 4096;     // bytes; larger requests get 413
  double addressRate = 20, addressBurst = 40;   // any request, per client address
  double registerRate = 0.2, registerBurst = 5; // registrations, per client address
  double playerRate = 2, playerBurst = 10;      // writes, per player
  bool trustProxy = false;  // take the client address from X-Forwarded-For (behind a load balancer)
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
