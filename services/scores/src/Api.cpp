#include "Api.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>

#include "BoardPages.h"
#include "JsonLog.h"
#include "RunHeader.h"
#include "Rules.h"
#include "Tokens.h"

namespace scores {

using nlohmann::json;
using Request = HttpRequest;
using Response = HttpResponse;

namespace {

// What the request log needs from the handler of the request on this thread.
struct RequestContext {
  std::chrono::steady_clock::time_point started{};
  std::int64_t player = 0;
  std::string error;
};
thread_local RequestContext tContext;

void reply(Response& res, int status, const json& body) {
  res.status = status;
  res.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
}

void fail(Response& res, int status, std::string message) {
  tContext.error = message;
  reply(res, status, json{{"error", std::move(message)}});
}

bool parseId(const std::string& text, std::int64_t& id) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  return ec == std::errc() && end == text.data() + text.size() && id > 0;
}

enum class Kind { String, Integer };
struct Field {
  const char* name;
  Kind kind;
};

// Parses a JSON object body that must hold exactly `fields`. Answers the request and returns
// nothing when the body is not JSON, not an object, has other fields or a field of the wrong type.
std::optional<json> readBody(const Request& req, Response& res, std::initializer_list<Field> fields) {
  if (!isMediaType(req.header("Content-Type"), "application/json")) {
    fail(res, 415, "the body must be application/json");
    return std::nullopt;
  }
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded()) {
    fail(res, 400, "the body is not valid JSON");
    return std::nullopt;
  }
  if (!body.is_object()) {
    fail(res, 400, "the body must be a JSON object");
    return std::nullopt;
  }
  for (auto& [key, value] : body.items()) {
    const Field* f = nullptr;
    for (const Field& candidate : fields)
      if (key == candidate.name) f = &candidate;
    if (!f) {
      fail(res, 400, "unknown field '" + key + "'");
      return std::nullopt;
    }
    const bool ok = f->kind == Kind::String ? value.is_string() : value.is_number_integer();
    if (!ok) {
      fail(res, 400, "'" + key + "' must be " + (f->kind == Kind::String ? "a string" : "an integer"));
      return std::nullopt;
    }
  }
  for (const Field& f : fields) {
    if (!body.contains(f.name)) {
      fail(res, 400, std::string("missing field '") + f.name + "'");
      return std::nullopt;
    }
  }
  return body;
}

// Reads an optional integer query parameter; only the names in `allowed` may appear.
bool readQuery(const Request& req, Response& res, std::initializer_list<const char*> allowed, const char* name,
               int lo, int hi, int& out) {
  for (const auto& [key, value] : req.params) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) {
      fail(res, 400, "unknown parameter '" + key + "'");
      return false;
    }
  }
  const auto found = req.params.find(name);
  if (found == req.params.end()) return true;
  const std::string& v = found->second;
  int n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || n < lo || n > hi) {
    fail(res, 400, std::string("'") + name + "' must be a whole number from " + std::to_string(lo) + " to " +
                       std::to_string(hi));
    return false;
  }
  out = n;
  return true;
}

json entryJson(const Entry& e) { return json{{"rank", e.rank}, {"id", e.playerId}, {"name", e.name}, {"score", e.score}}; }

json entriesJson(const std::vector<Entry>& list) {
  json out = json::array();
  for (const Entry& e : list) out.push_back(entryJson(e));
  return out;
}

json levelEntryJson(const LevelEntry& e) {
  return json{{"rank", e.rank},     {"id", e.playerId},  {"name", e.name},      {"time_ms", e.timeMs},
              {"frames", e.frames}, {"dragon", e.dragon}, {"run_id", e.runId}};
}

// A level of the path: 1..3000.
bool parseLevel(const std::string& text, int& level) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), level);
  return ec == std::errc() && end == text.data() + text.size() && level >= 1 && level <= 3000;
}

}  // namespace

struct Api::Handlers {
  Api& api;
  const std::string& pathId;  // the {id} of the route, when it has one (the level on level routes)
  const std::string& pathId2;  // the route's second id (the player on a level's standing)

  bool limited(RateLimiter& limiter, const std::string& key, Response& res) {
    int retryAfter = 0;
    if (limiter.allow(key, retryAfter)) return false;
    res.headers.emplace_back("Retry-After", std::to_string(retryAfter));
    fail(res, 429, "too many requests; retry in " + std::to_string(retryAfter) + " s");
    return true;
  }

  // The player of the path, when the request carries that player's token; answers otherwise.
  std::optional<PlayerRecord> authorize(const Request& req, Response& res) {
    std::int64_t id = 0;
    if (!parseId(pathId, id)) {
      fail(res, 404, "no such player");
      return std::nullopt;
    }
    const std::string token = tokens::fromAuthorization(req.header("Authorization"));
    if (token.empty()) {
      res.headers.emplace_back("WWW-Authenticate", "Bearer");
      fail(res, 401, "this needs the player's token (Authorization: Bearer <token>)");
      return std::nullopt;
    }
    std::optional<PlayerRecord> p = api.store_.player(id);
    if (!p) {
      fail(res, 404, "no such player");
      return std::nullopt;
    }
    if (!tokens::matches(token, p->tokenHash)) {
      res.headers.emplace_back("WWW-Authenticate", "Bearer");
      fail(res, 401, "the token does not belong to this player");
      return std::nullopt;
    }
    tContext.player = id;
    if (limited(api.byPlayer_, std::to_string(id), res)) return std::nullopt;
    return p;
  }

  // A name from the body, checked; answers and returns nothing when it is not acceptable.
  std::optional<rules::NameCheck> name(const json& body, Response& res) {
    rules::NameCheck n = rules::checkName(body["name"].get<std::string>());
    if (!n.error.empty()) {
      fail(res, 422, n.error);
      return std::nullopt;
    }
    return n;
  }

  void registerPlayer(const Request& req, Response& res) {
    auto body = readBody(req, res, {{"name", Kind::String}});
    if (!body) return;
    auto n = name(*body, res);
    if (!n) return;
    if (limited(api.registrations_, api.clientAddress(req), res)) return;
    const std::string token = tokens::generate();
    const RegisterResult r = api.store_.registerPlayer(n->name, rules::nameKeys(n->name), tokens::hash(token));
    api.noteWrite(true);
    if (r.status == RegisterStatus::NameTaken) return fail(res, 409, "that name is taken");
    tContext.player = r.id;
    reply(res, 201, json{{"id", r.id}, {"name", n->name}, {"token", token}});
  }

  void rename(const Request& req, Response& res) {
    auto body = readBody(req, res, {{"name", Kind::String}});
    if (!body) return;
    auto n = name(*body, res);
    if (!n) return;
    auto p = authorize(req, res);
    if (!p) return;
    const RenameStatus status = api.store_.rename(p->id, n->name, rules::nameKeys(n->name));
    api.noteWrite(true);
    switch (status) {
      case RenameStatus::NameTaken: return fail(res, 409, "that name is taken");
      case RenameStatus::NoSuchPlayer: return fail(res, 404, "no such player");
      case RenameStatus::Ok: break;
    }
    reply(res, 200, json{{"id", p->id}, {"name", n->name}});
  }

  void postScore(const Request& req, Response& res) {
    auto body = readBody(req, res, {{"score", Kind::Integer}, {"post_id", Kind::String}});
    if (!body) return;
    const json& scoreValue = (*body)["score"];
    // JSON keeps large positive integers unsigned; anything past the range is simply too big
    // (read as long long it could wrap into range).
    const long long score = scoreValue.is_number_unsigned() && scoreValue.get<unsigned long long>() > 1'000'000ULL
                                ? 1'000'000LL
                                : scoreValue.get<long long>();
    if (std::string e = rules::checkScore(score); !e.empty()) return fail(res, 422, e);
    const std::string postId = (*body)["post_id"].get<std::string>();
    if (!rules::validPostId(postId)) return fail(res, 422, "post_id must be 8 to 64 of A-Z a-z 0-9 - _");
    auto p = authorize(req, res);
    if (!p) return;
    const PostResult r = api.store_.postScore(p->id, postId, int(score));
    api.noteWrite(true);
    switch (r.status) {
      case PostStatus::NoSuchPlayer: return fail(res, 404, "no such player");
      case PostStatus::Conflict: return fail(res, 409, "that post_id was already used for another score");
      case PostStatus::Stored:
      case PostStatus::Duplicate: break;
    }
    reply(res, 200, json{{"best", r.best}, {"improved", r.improved}, {"duplicate", r.status == PostStatus::Duplicate}});
  }

  void top(const Request& req, Response& res) {
    int n = 10;
    if (!readQuery(req, res, {"n"}, "n", 1, 100, n)) return;
    reply(res, 200, json{{"entries", entriesJson(api.store_.top(n))}});
  }

  void standing(const Request& req, Response& res) {
    std::int64_t id = 0;
    if (!parseId(pathId, id)) return fail(res, 404, "no such player");
    int neighbours = 2;
    if (!readQuery(req, res, {"neighbours"}, "neighbours", 0, 10, neighbours)) return;
    const std::optional<Standing> s = api.store_.standing(id, neighbours);
    if (!s) {
      if (api.store_.player(id)) return fail(res, 404, "this player has no score yet");
      return fail(res, 404, "no such player");
    }
    json out = entryJson(s->self);
    out["above"] = entriesJson(s->above);
    out["below"] = entriesJson(s->below);
    reply(res, 200, out);
  }

  void postRun(const Request& req, Response& res) {
    auto body = readBody(req, res, {{"record", Kind::String}, {"post_id", Kind::String}});
    if (!body) return;
    const std::string postId = (*body)["post_id"].get<std::string>();
    if (!rules::validPostId(postId)) return fail(res, 422, "post_id must be 8 to 64 of A-Z a-z 0-9 - _");
    RunPost run;
    run.record = (*body)["record"].get<std::string>();
    if (run.record.find('\0') != std::string::npos) return fail(res, 400, "the record holds a NUL character");
    RunClaim claim;
    if (std::string e = readRunClaim(run.record, claim); !e.empty()) return fail(res, 400, e);
    auto p = authorize(req, res);
    if (!p) return;
    if (limited(api.runs_, std::to_string(p->id), res)) return;
    run.playerId = p->id;
    run.postId = postId;
    run.level = claim.level;
    run.dragon = claim.dragon;
    run.frames = claim.frames;
    run.timeMs = claim.timeMs;
    run.recordHash = tokens::hash(run.record);
    const RunPostResult r = api.store_.postRun(run);
    api.noteWrite(true);
    switch (r.status) {
      case RunPostStatus::NoSuchPlayer: return fail(res, 404, "no such player");
      case RunPostStatus::Conflict: return fail(res, 409, "that post_id was already used for another run");
      case RunPostStatus::Duplicate: return reply(res, 200, json{{"run_id", r.runId}, {"state", runStateName(r.state)}});
      case RunPostStatus::Stored: break;
    }
    if (api.runPosted_) api.runPosted_();
    reply(res, 202, json{{"run_id", r.runId}, {"state", "pending"}});
  }

  void run(const Request&, Response& res) {
    std::int64_t id = 0;
    if (!parseId(pathId, id)) return fail(res, 404, "no such run");
    const std::optional<RunInfo> r = api.store_.run(id);
    if (!r) return fail(res, 404, "no such run");
    json out{{"run_id", r->runId}, {"state", runStateName(r->state)}, {"level", r->level},
             {"dragon", r->dragon}, {"time_ms", r->timeMs},            {"frames", r->frames}};
    if (r->state == RunState::Rejected) out["reason"] = r->reason;
    reply(res, 200, out);
  }

  void levelTop(const Request& req, Response& res) {
    int level = 0, n = 10;
    if (!parseLevel(pathId, level)) return fail(res, 404, "no such level");
    if (!readQuery(req, res, {"n"}, "n", 1, 100, n)) return;
    json entries = json::array();
    for (const LevelEntry& e : api.store_.levelTop(level, n)) entries.push_back(levelEntryJson(e));
    reply(res, 200, json{{"level", level}, {"entries", std::move(entries)}});
  }

  void levelStanding(const Request& req, Response& res) {
    int level = 0, unused = 0;
    std::int64_t id = 0;
    if (!parseLevel(pathId, level)) return fail(res, 404, "no such level");
    if (!parseId(pathId2, id)) return fail(res, 404, "no such player");
    if (!readQuery(req, res, {}, "", 0, 0, unused)) return;
    const std::optional<LevelEntry> e = api.store_.levelStanding(level, id);
    if (!e) {
      if (api.store_.player(id)) return fail(res, 404, "this player has no verified run on this level");
      return fail(res, 404, "no such player");
    }
    reply(res, 200, levelEntryJson(*e));
  }

  void levelRecord(const Request&, Response& res) {
    int level = 0;
    if (!parseLevel(pathId, level)) return fail(res, 404, "no such level");
    std::optional<std::string> record = api.store_.levelRecord(level);
    if (!record) return fail(res, 404, "no verified run on this level");
    res.status = 200;
    res.headers = {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Content-Type-Options", "nosniff"}};
    res.body = std::move(*record);
  }

  void boardsPage(const Request& req, Response& res) {
    int unused = 0;
    if (!readQuery(req, res, {}, "", 0, 0, unused)) return;
    res.status = 200;
    res.headers = pages::headers();
    res.body = pages::boards(api.store_.top(100), api.store_.levelLeaders(3000));
  }

  void levelPage(const Request& req, Response& res) {
    int level = 0, unused = 0;
    if (!parseLevel(pathId, level)) return fail(res, 404, "no such level");
    if (!readQuery(req, res, {}, "", 0, 0, unused)) return;
    res.status = 200;
    res.headers = pages::headers();
    res.body = pages::level(level, api.store_.levelTop(level, 100));
  }

  void health(const Request&, Response& res) {
    const bool ok = api.store_.healthy() && api.writable();
    reply(res, ok ? 200 : 503, json{{"status", ok ? "ok" : "database unavailable"}, {"store", api.store_.kind()}});
  }
};

Api::Api(Store& store, const Config& config)
    : store_(store),
      config_(config),
      byAddress_(config.addressRate, config.addressBurst),
      registrations_(config.registerRate, config.registerBurst),
      byPlayer_(config.playerRate, config.playerBurst),
      runs_(config.runRate, config.runBurst) {}

const char* Api::defaultMessage(int status) {
  switch (status) {
    case 400: return "bad request";
    case 404: return "no such resource";
    case 405: return "method not allowed";
    case 408: return "the request took too long to arrive";
    case 413: return "request body too large";
    case 414: return "request URI too long";
    case 415: return "the body must be application/json";
    case 429: return "too many requests";
    case 431: return "request headers too large or too many";
    case 503: return "the database is unavailable";
    default: return status >= 500 ? "internal error" : "request refused";
  }
}

std::string Api::clientAddress(const Request& req) const {
  if (config_.trustProxy) {
    const std::string fwd = req.header("X-Forwarded-For");
    if (!fwd.empty()) {
      const auto comma = fwd.rfind(',');
      std::string last = comma == std::string::npos ? fwd : fwd.substr(comma + 1);
      const auto first = last.find_first_not_of(' ');
      if (first != std::string::npos) return last.substr(first);
    }
  }
  return req.remoteAddr;
}

void Api::noteWrite(bool ok) {
  std::lock_guard lock(writesMutex_);
  lastWrite_ = std::chrono::steady_clock::now();
  lastWriteOk_ = ok;
}

bool Api::writable() {
  std::lock_guard lock(writesMutex_);
  const auto now = std::chrono::steady_clock::now();
  if (now - lastWrite_ >= std::chrono::seconds(1)) {
    lastWriteOk_ = store_.probeWrite();
    lastWrite_ = now;
  }
  return lastWriteOk_;
}

// Every handler runs through here: a database fault is 503, anything else unexpected 500, and
// neither ever carries the request's content into the log.
HttpResponse Api::handle(const Request& req) {
  tContext = RequestContext{std::chrono::steady_clock::now(), 0, {}};
  Response res;
  struct Route {
    const char* method;
    std::regex path;
    void (Handlers::*handler)(const Request&, Response&);
    bool writes;
  };
  static const Route routes[] = {
      {"POST", std::regex(R"(/v1/players)"), &Handlers::registerPlayer, true},
      {"PATCH", std::regex(R"(/v1/players/(\d{1,19}))"), &Handlers::rename, true},
      {"POST", std::regex(R"(/v1/players/(\d{1,19})/scores)"), &Handlers::postScore, true},
      {"GET", std::regex(R"(/v1/players/(\d{1,19})/standing)"), &Handlers::standing, false},
      {"GET", std::regex(R"(/v1/top)"), &Handlers::top, false},
      {"POST", std::regex(R"(/v1/players/(\d{1,19})/runs)"), &Handlers::postRun, true},
      {"GET", std::regex(R"(/v1/runs/(\d{1,19}))"), &Handlers::run, false},
      {"GET", std::regex(R"(/v1/levels/(\d{1,4})/top)"), &Handlers::levelTop, false},
      {"GET", std::regex(R"(/v1/levels/(\d{1,4})/players/(\d{1,19})/standing)"), &Handlers::levelStanding, false},
      {"GET", std::regex(R"(/v1/levels/(\d{1,4})/record)"), &Handlers::levelRecord, false},
      {"GET", std::regex(R"(/boards)"), &Handlers::boardsPage, false},
      {"GET", std::regex(R"(/boards/level/(\d{1,4}))"), &Handlers::levelPage, false},
      {"GET", std::regex(R"(/healthz)"), &Handlers::health, false},
  };
  static const std::string noId;
  Handlers limits{*this, noId, noId};
  if (!limits.limited(byAddress_, clientAddress(req), res)) {
    const Route* route = nullptr;
    std::smatch match;
    for (const Route& r : routes) {
      if (req.method == r.method && std::regex_match(req.path, match, r.path)) {
        route = &r;
        break;
      }
    }
    if (!route) {
      fail(res, 404, defaultMessage(404));
    } else {
      const std::string id = match.size() > 1 ? match[1].str() : std::string();
      const std::string id2 = match.size() > 2 ? match[2].str() : std::string();
      Handlers h{*this, id, id2};
      try {
        (h.*(route->handler))(req, res);
      } catch (const StoreError& e) {
        if (route->writes) noteWrite(false);
        logLine(json{{"event", "database_error"}, {"message", e.what()}});
        res.headers.clear();
        fail(res, 503, "the database is unavailable; try again later");
      } catch (const std::exception& e) {
        logLine(json{{"event", "internal_error"}, {"message", e.what()}});
        res.headers.clear();
        fail(res, 500, "internal error");
      }
    }
  }
  log(req, res);
  return res;
}

bool Api::takesRecord(std::string_view method, std::string_view target) {
  static const std::regex route(R"(/v1/players/\d{1,19}/runs)");
  const std::string_view path = target.substr(0, target.find('?'));
  return method == "POST" && std::regex_match(path.begin(), path.end(), route);
}

HttpResponse Api::refuse(const Request& req, int status, const std::string& message) {
  tContext = RequestContext{std::chrono::steady_clock::now(), 0, {}};
  Response res;
  fail(res, status, message.empty() ? defaultMessage(status) : message);
  log(req, res);
  return res;
}

void Api::log(const Request& req, const Response& res) const {
  json line{{"event", "request"}, {"method", req.method}, {"path", req.path}, {"status", res.status},
            {"addr", clientAddress(req)}, {"bytes_in", req.body.size()}, {"bytes_out", res.body.size()}};
  line["ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tContext.started).count();
  if (tContext.player) line["player"] = tContext.player;
  if (!tContext.error.empty()) line["error"] = tContext.error;
  logLine(std::move(line));
  tContext = RequestContext{};
}

}  // namespace scores
