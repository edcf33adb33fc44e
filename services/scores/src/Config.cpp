/*
 * Turns the command line and an optional JSON file into a Config, or into one line saying what was
 * wrong. parseConfig walks the arguments from left to right: a setting that takes a value goes to
 * its entry in the settings() table, and --config hands its file to readConfigFile, which feeds
 * the same table. Both sources thus share names, parsers, ranges and messages. Values go into one
 * Config as they are met, so a later one replaces an earlier one, and the first bad one ends the
 * parse. databaseTarget stands apart: it sorts a database value by its prefix and opens nothing.
 */
#include "Config.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace scores {

// The pieces form one string literal, so the pointer stays valid for the life of the program. The
// defaults in it are typed by hand: change them together with the initializers in Config.
const char* usageText() {
  return "Usage: emberwing-scores [options]\n"
         "The Emberwing leaderboard service: JSON over HTTP.\n"
         "  --config FILE          read settings from a JSON file (keys as below, without the dashes);\n"
         "                         flags given after it override it\n"
         "  --address ADDR         address to listen on (default 127.0.0.1)\n"
         "  --port N               port to listen on, 0 for any free one (default 8080)\n"
         "  --database DB          SQLite file (PATH or sqlite:PATH, default emberwing-scores.db)\n"
         "                         or PostgreSQL URL (postgresql://user@host/dbname)\n"
         "  --db-connections N     PostgreSQL connections per instance (default 8, at least 2 are\n"
         "                         opened): half of them (one to eight) write the posts\n"
         "  --threads N            threads that answer the requests, waiting on the database\n"
         "                         (default 64; a write waits for its commit on one of them)\n"
         "  --io-threads N         threads that carry the connections' bytes (default 4)\n"
         "  --max-body BYTES       largest request body accepted, chunked or not (default 4096)\n"
         "  --header-timeout S     seconds a client has to send a request's headers (default 5)\n"
         "  --body-timeout S       seconds a client then has to send its body (default 10)\n"
         "  --max-connections N    connections open at once, in all (default 4096)\n"
         "  --max-connections-per-address N\n"
         "                         connections open at once from one address (default 64)\n"
         "  --address-rate R       requests per second per client address, 0 = no limit (default 20)\n"
         "  --address-burst N      requests a client address may make at once (default 40)\n"
         "  --register-rate R      registrations per second per client address (default 0.2)\n"
         "  --register-burst N     registrations a client address may make at once (default 5)\n"
         "  --player-rate R        writes per second per player (default 2)\n"
         "  --player-burst N       writes a player may make at once (default 10)\n"
         "  --trust-proxy          take the client address from X-Forwarded-For (behind a proxy)\n"
         "  --max-run-body BYTES   largest body of a posted run (default 9437184: a 4 MiB record)\n"
         "  --run-rate R           posted runs per second per player (default 0.1)\n"
         "  --run-burst N          runs a player may post at once (default 5)\n"
         "  --verifiers N          threads re-running posted races, 0 to 64 (default 0: runs stay\n"
         "                         pending)\n"
         "  --verify-command CMD   the game's verify mode, e.g. \"/usr/games/emberwing --verify\"\n"
         "                         (the program by its path; words split at spaces; the record's\n"
         "                         path is appended)\n"
         "  --verify-lease S       seconds a verifier holds a run between renewals (default 30)\n"
         "  --verify-cpu S         processor seconds a re-run may take (default 10)\n"
         "  --verify-wall S        wall-clock seconds a re-run may take (default 30)\n"
         "  --verify-memory MB     address space of a re-run, in MiB (default 512)\n"
         "  --help                 show this text\n"
         "Logs one JSON object per line on standard output.\n";
}

// The prefix alone decides, and its case matters. A PostgreSQL URL is kept whole, while "sqlite:"
// (7 characters) is cut off: "sqlite:a.db" gives {false, "a.db"}, the same as a plain "a.db".
DatabaseTarget databaseTarget(const std::string& db) {
  if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0) return {true, db};
  if (db.rfind("sqlite:", 0) == 0) return {false, db.substr(7)};
  return {false, db};
}

namespace {

// Reads a whole decimal number from lo to hi; `out` keeps its old value on failure. from_chars
// skips no spaces and takes no plus sign, so " 80" and "+80" fail, as does an empty text.
bool toInt(const std::string& s, long long lo, long long hi, int& out) {
  long long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end check refuses trailing text: "80x" reads as 80 but stops before the x. The range is
  // tested on the long long, before the cast, so 4294967376 is refused as a port instead of
  // wrapping to 80.
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
  out = int(v);
  return true;
}

// Reads a number such as 0.5 or 1e3; spaces around it are allowed, unlike in toInt.
bool toDouble(const std::string& s, double lo, double hi, double& out) {
  std::istringstream in(s);
  double v = 0;
  char extra = 0;
  // Reading one more character has to fail, which is how trailing text is found: "5s" leaves the s
  // and is refused. The range test is a negated "inside", so a NaN, which compares false with
  // everything, could not pass.
  if (!(in >> v) || in >> extra || !(v >= lo && v <= hi)) return false;
  out = v;
  return true;
}

bool toRate(const std::string& s, double& out) { return toDouble(s, 0, 1e6, out); }

// "build/emberwing --verify" -> {"/abs/build/emberwing", "--verify"}: the program by its path,
// made absolute here (the verifier starts it with no search path).
bool splitCommand(const std::string& s, std::vector<std::string>& out) {
  // Gathered apart from `out`, so a refused command leaves the old one in place. Words split at
  // whitespace alone and quotes mean nothing, so a path with a space in it cannot be given.
  std::vector<std::string> words;
  std::istringstream in(s);
  for (std::string w; in >> w;) words.push_back(w);
  // The empty test must come first, as front() needs a word. A bare "emberwing" is refused,
  // "./emberwing" passes.
  if (words.empty() || words.front().find('/') == std::string::npos) return false;
  std::error_code ec;
  // Resolved against the working directory at the time of parsing; whether the program exists is
  // not checked here.
  const std::filesystem::path program = std::filesystem::absolute(words.front(), ec);
  if (ec) return false;
  words.front() = program.string();
  out = std::move(words);
  return true;
}

// One setting: how to read its text value, and the message when the value is bad.
struct Setting {
  // Returns false for a refused value. The address and database setters store before they check,
  // so a Config that comes with an error may hold the refused value.
  std::function<bool(Config&, const std::string&)> set;
  // Ends the message "--port needs ...", so it is worded to follow "needs".
  const char* need;
};

// Keyed by the name without its dashes; built on the first call and shared from then on. A new
// setting needs its field in Config, an entry here and a line in usageText(); flags and file then
// both accept it. trust-proxy has no entry because its flag takes no value: both readers handle it
// before they look here.
const std::map<std::string, Setting>& settings() {
  static const std::map<std::string, Setting> s = {
      {"address", {[](Config& c, const std::string& v) { c.address = v; return !v.empty(); }, "an address"}},
      {"port", {[](Config& c, const std::string& v) { return toInt(v, 0, 65535, c.port); }, "a port from 0 to 65535"}},
      {"database", {[](Config& c, const std::string& v) { c.database = v; return !v.empty(); }, "a file or a URL"}},
      {"db-connections",
       {[](Config& c, const std::string& v) { return toInt(v, 1, 256, c.dbConnections); }, "a number from 1 to 256"}},
      {"threads", {[](Config& c, const std::string& v) { return toInt(v, 1, 1024, c.threads); }, "a number from 1 to 1024"}},
      {"io-threads",
       {[](Config& c, const std::string& v) { return toInt(v, 1, 64, c.ioThreads); }, "a number from 1 to 64"}},
      {"max-body",
       {[](Config& c, const std::string& v) { return toInt(v, 256, 1 << 20, c.maxBody); }, "bytes from 256 to 1048576"}},
      {"header-timeout",
       {[](Config& c, const std::string& v) { return toDouble(v, 0.1, 600, c.headerTimeout); },
        "seconds from 0.1 to 600"}},
      {"body-timeout",
       {[](Config& c, const std::string& v) { return toDouble(v, 0.1, 600, c.bodyTimeout); },
        "seconds from 0.1 to 600"}},
      {"max-connections",
       {[](Config& c, const std::string& v) { return toInt(v, 1, 1000000, c.maxConnections); },
        "a number from 1 to 1000000"}},
      {"max-connections-per-address",
       {[](Config& c, const std::string& v) { return toInt(v, 1, 1000000, c.maxConnectionsPerAddress); },
        "a number from 1 to 1000000"}},
      {"address-rate", {[](Config& c, const std::string& v) { return toRate(v, c.addressRate); }, "a rate, 0 or more"}},
      {"address-burst", {[](Config& c, const std::string& v) { return toRate(v, c.addressBurst); }, "a count, 1 or more"}},
      {"register-rate", {[](Config& c, const std::string& v) { return toRate(v, c.registerRate); }, "a rate, 0 or more"}},
      {"register-burst", {[](Config& c, const std::string& v) { return toRate(v, c.registerBurst); }, "a count, 1 or more"}},
      {"player-rate", {[](Config& c, const std::string& v) { return toRate(v, c.playerRate); }, "a rate, 0 or more"}},
      {"player-burst", {[](Config& c, const std::string& v) { return toRate(v, c.playerBurst); }, "a count, 1 or more"}},
      {"max-run-body",
       {[](Config& c, const std::string& v) { return toInt(v, 4 << 20, 64 << 20, c.maxRunBody); },
        "bytes from 4194304 to 67108864"}},
      {"run-rate", {[](Config& c, const std::string& v) { return toRate(v, c.runRate); }, "a rate, 0 or more"}},
      {"run-burst", {[](Config& c, const std::string& v) { return toRate(v, c.runBurst); }, "a count, 1 or more"}},
      {"verifiers", {[](Config& c, const std::string& v) { return toInt(v, 0, 64, c.verifiers); }, "a number from 0 to 64"}},
      {"verify-command", {[](Config& c, const std::string& v) { return splitCommand(v, c.verifyCommand); },
                          "a program by its path (such as build/emberwing) and its arguments"}},
      {"verify-lease",
       {[](Config& c, const std::string& v) { return toDouble(v, 0.5, 3600, c.verifyLease); }, "seconds from 0.5 to 3600"}},
      {"verify-cpu",
       {[](Config& c, const std::string& v) { return toDouble(v, 1, 3600, c.verifyCpu); }, "seconds from 1 to 3600"}},
      {"verify-wall",
       {[](Config& c, const std::string& v) { return toDouble(v, 1, 3600, c.verifyWall); }, "seconds from 1 to 3600"}},
      {"verify-memory",
       {[](Config& c, const std::string& v) { return toInt(v, 64, 65536, c.verifyMemoryMb); }, "MiB from 64 to 65536"}},
  };
  return s;
}

// Applies the file on top of what `c` already holds and returns an empty string when all went
// well. Settings taken before a bad one stay applied.
std::string readConfigFile(const std::string& path, Config& c) {
  std::ifstream in(path);
  if (!in) return "--config: cannot read " + path;
  // With exceptions turned off by the last argument, malformed JSON comes back as a discarded
  // value, which the next line tests.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return "--config: " + path + " is not a JSON object";
  for (auto& [key, value] : j.items()) {
    // The file can also say false and so undo an earlier --trust-proxy; the flag can only turn it
    // on.
    if (key == "trust-proxy") {
      if (!value.is_boolean()) return "--config: trust-proxy must be true or false";
      c.trustProxy = value.get<bool>();
      continue;
    }
    auto it = settings().find(key);
    // Refusing unknown keys keeps a misspelt one from silently leaving a default in force.
    if (it == settings().end()) return "--config: unknown setting '" + key + "' in " + path;
    std::string text;
    // Numbers are turned back into text so that the flags' parsers and ranges apply: 8080 becomes
    // "8080", while 8080.0 becomes "8080.0" and is refused as a port.
    if (value.is_string()) text = value.get<std::string>();
    else if (value.is_number()) text = value.dump();
    else return "--config: " + key + " needs " + it->second.need;
    if (!it->second.set(c, text)) return "--config: " + key + " needs " + it->second.need;
  }
  return {};
}

}  // namespace

// `args` must not include the program's name, which would be refused as an unknown option.
ConfigResult parseConfig(const std::vector<std::string>& args) {
  ConfigResult r;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad option after --help still sets `error`, and both can be set at
      // once.
      r.help = true;
      continue;
    }
    if (a == "--trust-proxy") {
      r.config.trustProxy = true;
      continue;
    }
    const bool hasValue = i + 1 < args.size();
    if (a == "--config") {
      // The comma operator stores the message, then returns the whole result.
      if (!hasValue) return r.error = "--config needs the path of a JSON file", r;
      if (std::string e = readConfigFile(args[++i], r.config); !e.empty()) return r.error = e, r;
      continue;
    }
    // The name has to match whole: "--port=80" looks up "port=80" and is unknown, and so is "port"
    // without its dashes.
    auto it = a.rfind("--", 0) == 0 ? settings().find(a.substr(2)) : settings().end();
    if (it == settings().end()) return r.error = "unknown option '" + a + "' (try --help)", r;
    // hasValue is tested first, so args[++i] stays inside the list; the increment also steps over
    // the value. The next argument is taken whatever it looks like: "--port --threads" fails as a
    // bad port.
    if (!hasValue || !it->second.set(r.config, args[++i])) return r.error = a + " needs " + it->second.need, r;
  }
  return r;
}

}  // namespace scores
