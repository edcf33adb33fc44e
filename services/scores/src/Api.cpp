/*
 * Turns the HTTP requests of a score service into store calls and replies. A request passes
 * through handle, route, one handler, log and then its answer callback. A score post is different:
 * its handler gives the callback to the store's write, and logging and answering happen there once
 * the write is done. A thread-local context carries the start time, player and error text from the
 * handler to the log line, so work that goes on in a callback has to bring it along. The rate
 * limiters, the known token hashes and the outcome of the last write are shared between requests
 * through the Api object.
 */
#include "Api.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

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
  // 0 means no player is known. Real ids start at 1, so log can leave the field out at 0.
  std::int64_t player = 0;
  std::string error;
};
// Holds one request at a time for each thread, so handlers fill it without a lock. handle and
// refuse set it at the start, and log resets it at the end.
thread_local RequestContext tContext;

// The replace handler swaps invalid UTF-8 for U+FFFD; with the default one, dump would throw on
// such text. The -1 keeps the JSON on one line.
void reply(Response& res, int status, const json& body) {
  res.status = status;
  res.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Copies the message into the log context before moving it into the body; the other way round the
// log would get a moved-from string. It returns nothing, so handlers can write "return fail(...)".
void fail(Response& res, int status, std::string message) {
  tContext.error = message;
  reply(res, status, json{{"error", std::move(message)}});
}

// from_chars stops at the first character that is no digit, so "12x" parses as 12 and is refused
// by the end check. Nineteen nines overflow 64 bits and come back as an error. `id` may have been
// written even when this returns false.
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
  // With exceptions turned off, a syntax error gives a discarded value, which becomes a 400 here
  // instead of reaching route's catch as a 500.
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded()) {
    fail(res, 400, "the body is not valid JSON");
    return std::nullopt;
  }
  if (!body.is_object()) {
    fail(res, 400, "the body must be a JSON object");
    return std::nullopt;
  }
  // Two passes make the match exact: this one refuses names that are not listed and wrong types,
  // the one below refuses listed names that are absent. Handlers can then read their fields
  // without testing for them.
  for (auto& [key, value] : body.items()) {
    const Field* f = nullptr;
    for (const Field& candidate : fields)
      if (key == candidate.name) f = &candidate;
    if (!f) {
      fail(res, 400, "unknown field '" + key + "'");
      return std::nullopt;
    }
    // is_number_integer holds for signed and unsigned values but not for 5.0. An integer too large
    // for 64 bits is parsed as a floating-point number, so it is refused here too.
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
  // Every parameter is checked before the wanted one is read. With an empty `allowed` list any
  // parameter is refused, which is how routes without parameters use this function.
  for (const auto& [key, value] : req.params) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) {
      fail(res, 400, "unknown parameter '" + key + "'");
      return false;
    }
  }
  const auto found = req.params.find(name);
  // An absent parameter is no error: `out` keeps the default the caller put there.
  if (found == req.params.end()) return true;
  const std::string& v = found->second;
  int n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The value is parsed into a local, so `out` is unchanged on a refusal. For a range of 1 to 100,
  // "10x", "0" and "101" all end here.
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
  // Starts as an array so that an empty list is written as [] and not as null.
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
  // Leading zeros pass, so "0012" is level 12. The routes let through up to four digits, so 3001
  // to 9999 are turned away only here.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), level);
  return ec == std::errc() && end == text.data() + text.size() && level >= 1 && level <= 3000;
}

// A path split at its slashes, once, for the routes to compare segment by segment.
struct PathSegments {
  static constexpr size_t kMax = 8;  // more than any route has
  // Views into the caller's text, which must outlive this object. Route patterns are string
  // literals, so theirs last for the whole run.
  std::string_view at[kMax];
  size_t count = 0;
  bool tooMany = false;
  explicit PathSegments(std::string_view path) {
    for (size_t from = 0;;) {
      // Without a further slash the segment runs to the end. "/v1/top" gives three segments: an
      // empty one, "v1" and "top". "/v1/top/" gives a fourth, empty one, and so does not match the
      // same route.
      const size_t slash = std::min(path.find('/', from), path.size());
      // A ninth segment sets the flag instead of writing past the array, and match then refuses
      // the path whatever its first eight segments are.
      if (count == kMax) {
        tooMany = true;
        return;
      }
      at[count++] = path.substr(from, slash - from);
      if (slash == path.size()) return;
      from = slash + 1;
    }
  }
};

// A route's path: literal segments, and "*N" for an id of 1 to N decimal digits.
class PathPattern {
 public:
  explicit PathPattern(std::string_view pattern) : segments_(pattern) {
    for (size_t i = 0; i < segments_.count; ++i) {
      const std::string_view s = segments_.at[i];
      // "*19" stores 19 at this segment's index. A star with no number after it would leave 0 and
      // be compared as literal text.
      if (!s.empty() && s[0] == '*') std::from_chars(s.data() + 1, s.data() + s.size(), digits_[i]);
    }
  }

  // Whether `path` has this shape; the ids it holds, in order, go to `ids`.
  bool match(const PathSegments& path, std::string_view (&ids)[2]) const {
    if (path.tooMany || path.count != segments_.count) return false;
    size_t found = 0;
    for (size_t i = 0; i < path.count; ++i) {
      const std::string_view got = path.at[i];
      if (digits_[i] == 0) {
        if (got != segments_.at[i]) return false;
        continue;
      }
      if (got.empty() || got.size() > digits_[i]) return false;
      for (char c : got)
        if (c < '0' || c > '9') return false;
      // An id can be stored before a later segment fails to match, so `ids` means something only
      // when match returns true. There is room for two; a pattern with more would lose the rest.
      if (found < 2) ids[found++] = got;
    }
    return true;
  }

 private:
  PathSegments segments_;
  size_t digits_[PathSegments::kMax] = {};  // 0 for a literal segment
};

// Shared by the route table and answersWithoutReading, so that both recognise the same path as a
// score post.
const PathPattern& postScorePath() {
  static const PathPattern pattern("/v1/players/*19/scores");
  return pattern;
}

// A score's post, answered.
void replyToPost(const PostResult& r, Response& res) {
  switch (r.status) {
    case PostStatus::NoSuchPlayer: return fail(res, 404, "no such player");
    case PostStatus::Conflict: return fail(res, 409, "that post_id was already used for another score");
    // A repeated post is answered with 200 like the first one, so a client may send it again after
    // a lost reply; the "duplicate" field tells the two apart.
    case PostStatus::Stored:
    case PostStatus::Duplicate: break;
  }
  // Written out rather than built as a JSON object: the answering thread formats a commit's worth
  // of these in turn, and every answer after this one waits for it. The same bytes as json's dump.
  const auto flag = [](bool b) { return b ? "true" : "false"; };
  // Only numbers and true or false go into the text, so nothing needs escaping. The keys stand in
  // alphabetical order because json's default object sorts them.
  res.status = 200;
  res.body = "{\"best\":" + std::to_string(r.best) + ",\"duplicate\":" + flag(r.status == PostStatus::Duplicate) +
             ",\"improved\":" + flag(r.improved) + "}";
}

}  // namespace

// Made for one request, with references to strings that live in route's frame. A callback that
// runs later must therefore not capture `this`; the one in postScore takes copies and a reference
// to the Api, which has to outlive the write.
struct Api::Handlers {
  Api& api;
  const std::string& pathId;  // the {id} of the route, when it has one (the level on level routes)
  const std::string& pathId2;  // the route's second id (the player on a level's standing)
  Api::Answer* later = nullptr;  // a handler that answers once its write is durable takes this

  // True means the request is over the limit and the 429 is already written, so the caller must
  // return at once. The header and the message give the same number of seconds.
  bool limited(RateLimiter& limiter, const std::string& key, Response& res) {
    int retryAfter = 0;
    if (limiter.allow(key, retryAfter)) return false;
    res.headers.emplace_back("Retry-After", std::to_string(retryAfter));
    fail(res, 429, "too many requests; retry in " + std::to_string(retryAfter) + " s");
    return true;
  }

  // The player of the path, when the request carries that player's token; answers otherwise. A
  // player whose token hash is known needs no read (see KnownTokens).
  std::optional<std::int64_t> authorize(const Request& req, Response& res) {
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
    std::optional<std::string> tokenHash = api.known_.find(id);
    if (!tokenHash) {
      std::optional<PlayerRecord> p = api.store_.player(id);
      if (!p) {
        fail(res, 404, "no such player");
        return std::nullopt;
      }
      // What is remembered is the stored hash, not one made from the token offered, so a wrong
      // token cannot change the cache. This comes before the move below, which gives up the
      // string.
      api.known_.remember(id, p->tokenHash);
      tokenHash = std::move(p->tokenHash);
    }
    if (!tokens::matches(token, *tokenHash)) {
      res.headers.emplace_back("WWW-Authenticate", "Bearer");
      fail(res, 401, "the token does not belong to this player");
      return std::nullopt;
    }
    // Reached only once the token has matched: requests with a wrong token neither name the player
    // in the log nor use up that player's allowance.
    tContext.player = id;
    if (limited(api.byPlayer_, std::to_string(id), res)) return std::nullopt;
    return id;
  }

  // A name from the body, checked; answers and returns nothing when it is not acceptable.
  std::optional<rules::NameCheck> name(const json& body, Response& res) {
    // Relies on readBody having accepted a string field "name"; on a const json object, [] must
    // not be used with a missing key.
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
    // Comes after the body and name checks, so a mistyped name does not count against the
    // address's registrations.
    if (limited(api.registrations_, api.clientAddress(req), res)) return;
    const std::string token = tokens::generate();
    const std::string tokenHash = tokens::hash(token);
    const RegisterResult r = api.store_.registerPlayer(n->name, rules::nameKeys(n->name), tokenHash);
    // Noted even when the name turns out to be taken, because the store did answer. When it throws
    // instead, route's catch notes the failure.
    api.noteWrite(true);
    if (r.status == RegisterStatus::NameTaken) return fail(res, 409, "that name is taken");
    // Saves the new player's first request a read of the store. The token itself is sent in the
    // reply below, while the store and this cache get the hash.
    api.known_.remember(r.id, tokenHash);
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
    const RenameStatus status = api.store_.rename(*p, n->name, rules::nameKeys(n->name));
    api.noteWrite(true);
    switch (status) {
      case RenameStatus::NameTaken: return fail(res, 409, "that name is taken");
      // The player is gone from the store, so the cached hash must go too; otherwise authorize
      // would keep accepting the token without a read.
      case RenameStatus::NoSuchPlayer: api.known_.forget(*p); return fail(res, 404, "no such player");
      case RenameStatus::Ok: break;
    }
    reply(res, 200, json{{"id", *p}, {"name", n->name}});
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
    // A posted 5000000 arrives here as 1000000, and a negative value arrives as it is. The later
    // conversion to int relies on this check for its range.
    if (std::string e = rules::checkScore(score); !e.empty()) return fail(res, 422, e);
    const std::string postId = (*body)["post_id"].get<std::string>();
    if (!rules::validPostId(postId)) return fail(res, 422, "post_id must be 8 to 64 of A-Z a-z 0-9 - _");
    auto p = authorize(req, res);
    if (!p) return;
    // The answer waits for the commit; this thread does not.
    api.store_.postScoreThen(*p, postId, int(score),
                             [&a = api, line = api.requestLine(req), context = tContext, answer = std::move(*later)](
                                 const PostResult& r, std::exception_ptr error) {
                               // The callback may run on another thread, whose context knows
                               // nothing of this request. Without this line the log would lack the
                               // player and measure the time from the wrong start.
                               tContext = context;
                               Response out;
                               if (error) {
                                 a.answerFault(error, true, out);
                               } else {
                                 a.noteWrite(true);
                                 // context.player is the id that authorize accepted before the
                                 // write was handed over.
                                 if (r.status == PostStatus::NoSuchPlayer) a.known_.forget(context.player);
                                 replyToPost(r, out);
                               }
                               // Logged before answering, since the answer takes the reply by move
                               // and log still needs its status and body size.
                               a.log(line, out);
                               answer(std::move(out));
                             });
    *later = nullptr;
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
      // The store returns nothing both for an unknown player and for one without a score; this
      // second read picks the right message.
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
    // A JSON string can spell this character as an escape, so it can turn up in a record although
    // the body is plain text.
    if (run.record.find('\0') != std::string::npos) return fail(res, 400, "the record holds a NUL character");
    RunClaim claim;
    // Level, dragon, frames and time are taken from the record's own header, not from separate
    // fields, so the stored values cannot disagree with the record as posted.
    if (std::string e = readRunClaim(run.record, claim); !e.empty()) return fail(res, 400, e);
    auto p = authorize(req, res);
    if (!p) return;
    // A second limit on top of the one in authorize: a run post draws on both of the player's
    // allowances.
    if (limited(api.runs_, std::to_string(*p), res)) return;
    run.playerId = *p;
    run.postId = postId;
    run.level = claim.level;
    run.dragon = claim.dragon;
    run.frames = claim.frames;
    run.timeMs = claim.timeMs;
    run.recordHash = tokens::hash(run.record);
    const RunPostResult r = api.store_.postRun(run);
    api.noteWrite(true);
    switch (r.status) {
      case RunPostStatus::NoSuchPlayer: api.known_.forget(*p); return fail(res, 404, "no such player");
      case RunPostStatus::Conflict: return fail(res, 409, "that post_id was already used for another run");
      // A repeat reports the state the run has by now, with 200. A new run gets 202 below, as it
      // is stored but still pending.
      case RunPostStatus::Duplicate: return reply(res, 200, json{{"run_id", r.runId}, {"state", runStateName(r.state)}});
      case RunPostStatus::Stored: break;
    }
    // Called only for a newly stored run and only after the store has returned, so a listener can
    // find the run there. The hook may be unset.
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
    // Assigns the whole header list, because this reply is plain text and not JSON. "nosniff"
    // keeps browsers from guessing another type.
    res.headers = {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Content-Type-Options", "nosniff"}};
    res.body = std::move(*record);
  }

  void boardsPage(const Request& req, Response& res) {
    int unused = 0;
    if (!readQuery(req, res, {}, "", 0, 0, unused)) return;
    res.status = 200;
    res.headers = pages::headers();
    // 3000 is also the highest level parseLevel accepts; change the two together.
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
    // writable is skipped when the store is already unhealthy, so no write is probed then.
    const bool ok = api.store_.healthy() && api.writable();
    reply(res, ok ? 200 : 503, json{{"status", ok ? "ok" : "database unavailable"}, {"store", api.store_.kind()}});
  }
};

// The limiters count different things: byAddress_ takes every request that enters route,
// registrations_ new players by address, byPlayer_ requests whose token matched, and runs_ run
// posts by player.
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
    // Covers the statuses not listed: 502 reads "internal error", 418 "request refused".
    default: return status >= 500 ? "internal error" : "request refused";
  }
}

std::string Api::clientAddress(const Request& req) const {
  if (config_.trustProxy) {
    const std::string fwd = req.header("X-Forwarded-For");
    if (!fwd.empty()) {
      // Proxies append to this header, so the last entry is the one written by the nearest proxy:
      // "a, b" gives "b". If nothing but spaces follows the last comma, the connection's own
      // address is used.
      const auto comma = fwd.rfind(',');
      std::string last = comma == std::string::npos ? fwd : fwd.substr(comma + 1);
      const auto first = last.find_first_not_of(' ');
      if (first != std::string::npos) return last.substr(first);
    }
  }
  return req.remoteAddr;
}

void Api::noteWrite(bool ok) {
  // Handlers and write callbacks can get here from different threads, so the time and the outcome
  // are changed together under the lock.
  std::lock_guard lock(writesMutex_);
  lastWrite_ = std::chrono::steady_clock::now();
  lastWriteOk_ = ok;
}

bool Api::writable() {
  std::lock_guard lock(writesMutex_);
  const auto now = std::chrono::steady_clock::now();
  // Real writes double as probes: within a second of the last one its outcome is reused. The lock
  // is held during the probe, so health checks arriving together cause one probe, and noteWrite
  // waits for it.
  if (now - lastWrite_ >= std::chrono::seconds(1)) {
    lastWriteOk_ = store_.probeWrite();
    lastWrite_ = now;
  }
  return lastWriteOk_;
}

void Api::handle(const Request& req, Answer answer) {
  tContext = RequestContext{std::chrono::steady_clock::now(), 0, {}};
  Response res;
  // False means the answer went along with the write, and the callback logs and replies. Doing
  // either here as well would answer the request twice.
  if (!route(req, res, answer)) return;
  log(requestLine(req), res);
  answer(std::move(res));
}

// Every handler runs through here: a database fault is 503, anything else unexpected 500, and
// neither ever carries the request's content into the log.
bool Api::route(const Request& req, Response& res, Answer& answer) {
  struct Route {
    const char* method;
    PathPattern path;
    void (Handlers::*handler)(const Request&, Response&);
    bool writes;
  };
  static const Route routes[] = {
      {"POST", PathPattern("/v1/players"), &Handlers::registerPlayer, true},
      {"PATCH", PathPattern("/v1/players/*19"), &Handlers::rename, true},
      {"POST", postScorePath(), &Handlers::postScore, true},
      {"GET", PathPattern("/v1/players/*19/standing"), &Handlers::standing, false},
      {"GET", PathPattern("/v1/top"), &Handlers::top, false},
      {"POST", PathPattern("/v1/players/*19/runs"), &Handlers::postRun, true},
      {"GET", PathPattern("/v1/runs/*19"), &Handlers::run, false},
      {"GET", PathPattern("/v1/levels/*4/top"), &Handlers::levelTop, false},
      {"GET", PathPattern("/v1/levels/*4/players/*19/standing"), &Handlers::levelStanding, false},
      {"GET", PathPattern("/v1/levels/*4/record"), &Handlers::levelRecord, false},
      {"GET", PathPattern("/boards"), &Handlers::boardsPage, false},
      {"GET", PathPattern("/boards/level/*4"), &Handlers::levelPage, false},
      {"GET", PathPattern("/healthz"), &Handlers::health, false},
  };
  static const std::string noId;
  // Exists only to call limited. Its `later` is null, so no handler that hands on its answer may
  // run on it.
  Handlers limits{*this, noId, noId, nullptr};
  // Comes before the route search, so unknown paths and health checks count against the address as
  // well.
  if (limits.limited(byAddress_, clientAddress(req), res)) return true;
  const Route* route = nullptr;
  const PathSegments path(req.path);
  std::string_view ids[2];
  for (const Route& r : routes) {
    // The method is part of the match, so a known path with another method ends in the 404 below.
    if (req.method == r.method && r.path.match(path, ids)) {
      route = &r;
      break;
    }
  }
  if (!route) {
    fail(res, 404, defaultMessage(404));
    return true;
  }
  // Handlers keeps references to these strings, so they must live until the handler returns. A
  // route without ids leaves both unused.
  const std::string id(ids[0]), id2(ids[1]);
  Handlers h{*this, id, id2, &answer};
  try {
    (h.*(route->handler))(req, res);
  } catch (...) {
    if (!answer) throw;  // it was handed on with the write: whatever comes later answers
    answerFault(std::current_exception(), route->writes, res);
  }
  // postScore sets the callback to null after moving it, so this is false exactly when someone
  // else now owes the reply.
  return bool(answer);
}

void Api::answerFault(std::exception_ptr fault, bool wrote, Response& res) {
  // Drops headers the handler may have added before it threw, so they do not go out with the
  // error.
  res.headers.clear();
  try {
    std::rethrow_exception(fault);
  } catch (const StoreError& e) {
    // Only a failed write changes what writable reports; a read that fails leaves it alone. The
    // exception's text goes to the log, while the client gets a fixed sentence.
    if (wrote) noteWrite(false);
    logLine(json{{"event", "database_error"}, {"message", e.what()}});
    fail(res, 503, "the database is unavailable; try again later");
  } catch (const std::exception& e) {
    logLine(json{{"event", "internal_error"}, {"message", e.what()}});
    fail(res, 500, "internal error");
  } catch (...) {
    logLine(json{{"event", "internal_error"}, {"message", "unknown exception"}});
    fail(res, 500, "internal error");
  }
}

bool Api::takesRecord(std::string_view method, std::string_view target) {
  static const PathPattern route("/v1/players/*19/runs");
  std::string_view ids[2];
  // Works from the method and the raw target, cutting off the query first. The pattern repeats the
  // one for run posts in the route table, so the two have to stay in step.
  return method == "POST" && route.match(PathSegments(target.substr(0, target.find('?'))), ids);
}

bool Api::answersWithoutReading(const Request& req) const {
  std::string_view ids[2];
  std::int64_t id = 0;
  // True when authorize should find the player's hash in memory, so that the handler needs no read
  // before it hands the write on. The token is only looked for here, not compared. If the id is
  // forgotten in the meantime, authorize simply reads the store.
  return req.method == "POST" && postScorePath().match(PathSegments(req.path), ids) &&
         parseId(std::string(ids[0]), id) && !tokens::fromAuthorization(req.header("Authorization")).empty() &&
         known_.knows(id);
}

// Gives a request that does not go through route the same JSON error and log line as one refused
// by a handler. An empty message selects the default for the status.
HttpResponse Api::refuse(const Request& req, int status, const std::string& message) {
  tContext = RequestContext{std::chrono::steady_clock::now(), 0, {}};
  Response res;
  fail(res, status, message.empty() ? defaultMessage(status) : message);
  log(requestLine(req), res);
  return res;
}

// Gathers what log needs up front, so that postScore's callback does not have to hold on to the
// request.
Api::RequestLine Api::requestLine(const Request& req) const {
  return RequestLine{req.method, req.path, clientAddress(req), req.body.size()};
}

void Api::log(const RequestLine& req, const Response& res) const {
  json line{{"event", "request"}, {"method", req.method}, {"path", req.path}, {"status", res.status},
            {"addr", req.addr}, {"bytes_in", req.bytesIn}, {"bytes_out", res.body.size()}};
  // For a score post this includes the wait for the commit, because the start time travelled with
  // the context.
  line["ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tContext.started).count();
  if (tContext.player) line["player"] = tContext.player;
  if (!tContext.error.empty()) line["error"] = tContext.error;
  logLine(std::move(line));
  // Keeps this request's player and error out of the next log line written on the same thread.
  tContext = RequestContext{};
}

}  // namespace scores
