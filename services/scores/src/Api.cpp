/*
 * Turns HTTP requests into calls on the store and answers in JSON. A request first passes the
 * per-address limit, then its route's handler checks the body or query and, for writes to an
 * existing player, the token, before it touches the board. A helper that refuses a request has
 * already written the answer, so its caller must simply return. Error text and player id travel to
 * the request log through a thread-local context, which works because one worker thread carries a
 * request from the first hook to the logger. Database faults become 503 and other exceptions 500.
 */
#include "Api.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

#include "JsonLog.h"
#include "Rules.h"
#include "Tokens.h"

namespace scores {

using nlohmann::json;
using httplib::Request;
using httplib::Response;

namespace {

// What the request log needs from the handler of the request on this thread.
struct RequestContext {
  // A zero time means the request never reached the pre-routing hook, so the logger leaves out its
  // duration.
  std::chrono::steady_clock::time_point started{};
  // Zero means no player is known yet; parseId accepts only ids above 0, so a real id can't be
  // mistaken for it.
  std::int64_t player = 0;
  std::string error;
};
// Each worker thread has its own copy, reset when a request starts and again after it is logged,
// so nothing leaks from one request into the next.
thread_local RequestContext tContext;

// Invalid UTF-8 in a string is replaced when the body is written; the default handler would throw
// instead, and names or keys quoted back to the client could trigger that.
void reply(Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

// The message is copied into the log context before it is moved into the body; swapping the two
// lines would log an empty text.
void fail(Response& res, int status, std::string message) {
  tContext.error = message;
  reply(res, status, json{{"error", std::move(message)}});
}

// Gives a text for statuses set by the HTTP library itself, where no handler has written a body.
const char* defaultMessage(int status) {
  switch (status) {
    case 400: return "bad request";
    case 404: return "no such resource";
    case 405: return "method not allowed";
    case 413: return "request body too large";
    case 414: return "request URI too long";
    case 415: return "the body must be application/json";
    case 429: return "too many requests";
    case 503: return "the database is unavailable";
    default: return status >= 500 ? "internal error" : "request refused";
  }
}

// The whole text must be a number above 0. The route lets through up to 19 digits, so
// 9999999999999999999 arrives here, overflows 64 bits and is refused.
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
  // Only the start is compared, so "application/json; charset=utf-8" passes too.
  const std::string type = req.get_header_value("Content-Type");
  if (type.rfind("application/json", 0) != 0) {
    fail(res, 415, "the body must be application/json");
    return std::nullopt;
  }
  // The last argument turns exceptions off: bad JSON comes back as a discarded value, which is
  // tested next, and does not end up as a 500.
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
    // A number with a fraction part is not an integer here, so 5.0 is refused while 5 passes.
    const bool ok = f->kind == Kind::String ? value.is_string() : value.is_number_integer();
    if (!ok) {
      fail(res, 400, "'" + key + "' must be " + (f->kind == Kind::String ? "a string" : "an integer"));
      return std::nullopt;
    }
  }
  // The loop above has ruled out unknown names and wrong types. With this check for missing ones,
  // callers may index the body and convert its values without testing them again.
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
  // Names are checked before the value is read, so a misspelled parameter gives 400 instead of
  // quietly using the default.
  for (const auto& [key, value] : req.params) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) {
      fail(res, 400, "unknown parameter '" + key + "'");
      return false;
    }
  }
  // Without the parameter `out` keeps the value the caller put in, which is how the defaults work.
  if (!req.has_param(name)) return true;
  const std::string v = req.get_param_value(name);
  int n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The text must be used up to its end, so "10x" is refused, as are an empty value and one too
  // large for an int.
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

}  // namespace

// Holds only a reference to the Api, whose private store, limits and settings it uses. The Api
// must therefore outlive the server on which it is installed.
struct Api::Handlers {
  Api& api;

  std::string clientAddress(const Request& req) const {
    if (api.config_.trustProxy) {
      const std::string fwd = req.get_header_value("X-Forwarded-For");
      if (!fwd.empty()) {
        // Each proxy appends the address it saw, so the last entry comes from the nearest proxy,
        // while earlier ones may be whatever the client sent. "one, two" gives "two". A blank last
        // entry falls back to the address of the connection.
        const auto comma = fwd.rfind(',');
        std::string last = comma == std::string::npos ? fwd : fwd.substr(comma + 1);
        const auto first = last.find_first_not_of(' ');
        if (first != std::string::npos) return last.substr(first);
      }
    }
    return req.remote_addr;
  }

  // Returns true when the request is over its limit and has been answered with 429; the caller
  // must then stop.
  bool limited(RateLimiter& limiter, const std::string& key, Response& res) {
    int retryAfter = 0;
    if (limiter.allow(key, retryAfter)) return false;
    res.set_header("Retry-After", std::to_string(retryAfter));
    fail(res, 429, "too many requests; retry in " + std::to_string(retryAfter) + " s");
    return true;
  }

  // The player of the path, when the request carries that player's token; answers otherwise.
  std::optional<PlayerRecord> authorize(const Request& req, Response& res) {
    std::int64_t id = 0;
    if (!parseId(req.matches[1], id)) {
      fail(res, 404, "no such player");
      return std::nullopt;
    }
    // A missing token is answered before the store is asked, which saves a database read.
    const std::string token = tokens::fromAuthorization(req.get_header_value("Authorization"));
    if (token.empty()) {
      res.set_header("WWW-Authenticate", "Bearer");
      fail(res, 401, "this needs the player's token (Authorization: Bearer <token>)");
      return std::nullopt;
    }
    std::optional<PlayerRecord> p = api.store_.player(id);
    if (!p) {
      fail(res, 404, "no such player");
      return std::nullopt;
    }
    if (!tokens::matches(token, p->tokenHash)) {
      res.set_header("WWW-Authenticate", "Bearer");
      fail(res, 401, "the token does not belong to this player");
      return std::nullopt;
    }
    // The player is noted and charged only once the token has matched. Charged earlier, requests
    // with a wrong token would use up the real player's allowance.
    tContext.player = id;
    if (limited(api.byPlayer_, std::to_string(id), res)) return std::nullopt;
    return p;
  }

  // A name from the body, checked; answers and returns nothing when it is not acceptable.
  std::optional<rules::NameCheck> name(const json& body, Response& res) {
    // Needs a body that readBody has passed with a string "name"; otherwise the conversion would
    // throw. Callers go on with the name in the result, not the one in the body.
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
    // Comes after the body and name checks, so a malformed request does not use up a registration.
    // A name that turns out to be taken does.
    if (limited(api.registrations_, clientAddress(req), res)) return;
    const std::string token = tokens::generate();
    // The store gets only the hash of the token. The token itself goes out in the 201 answer
    // below, and the client has to keep it.
    const RegisterResult r = api.store_.registerPlayer(n->name, rules::nameKey(n->name), tokens::hash(token));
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
    switch (api.store_.rename(p->id, n->name, rules::nameKey(n->name))) {
      case RenameStatus::NameTaken: return fail(res, 409, "that name is taken");
      // The player was found in authorize, but that was a separate store call, so it may be gone
      // by now.
      case RenameStatus::NoSuchPlayer: return fail(res, 404, "no such player");
      case RenameStatus::Ok: break;
    }
    reply(res, 200, json{{"id", p->id}, {"name", n->name}});
  }

  void postScore(const Request& req, Response& res) {
    auto body = readBody(req, res, {{"score", Kind::Integer}, {"post_id", Kind::String}});
    if (!body) return;
    // Non-negative integers are parsed as unsigned and negative ones as signed, so -5 takes the
    // second branch and keeps its sign for checkScore.
    const json& scoreValue = (*body)["score"];
    // JSON keeps large positive integers unsigned; anything past the range is simply too big
    // (read as long long it could wrap into range).
    const long long score = scoreValue.is_number_unsigned() && scoreValue.get<unsigned long long>() > 1'000'000ULL
                                ? 1'000'000LL
                                : scoreValue.get<long long>();
    // Must come before the cast to int further down, and before authorize, so that a bad score
    // costs the player none of the write allowance.
    if (std::string e = rules::checkScore(score); !e.empty()) return fail(res, 422, e);
    const std::string postId = (*body)["post_id"].get<std::string>();
    if (!rules::validPostId(postId)) return fail(res, 422, "post_id must be 8 to 64 of A-Z a-z 0-9 - _");
    auto p = authorize(req, res);
    if (!p) return;
    const PostResult r = api.store_.postScore(p->id, postId, int(score));
    switch (r.status) {
      case PostStatus::NoSuchPlayer: return fail(res, 404, "no such player");
      case PostStatus::Conflict: return fail(res, 409, "that post_id was already used for another score");
      case PostStatus::Stored:
      // A repeated post is a success too, marked by "duplicate". A client that lost the answer can
      // send the same post_id and score again.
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
    if (!parseId(req.matches[1], id)) return fail(res, 404, "no such player");
    int neighbours = 2;
    if (!readQuery(req, res, {"neighbours"}, "neighbours", 0, 10, neighbours)) return;
    // Nothing comes back both for an unknown player and for one without a score; the second lookup
    // only picks the right message.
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

  void health(const Request&, Response& res) {
    const bool ok = api.store_.healthy();
    reply(res, ok ? 200 : 503, json{{"status", ok ? "ok" : "database unavailable"}, {"store", api.store_.kind()}});
  }
};

// The settings are copied but the store is kept by reference, so it must outlive this object. Each
// limiter has its own rate and burst and is shared by all worker threads.
Api::Api(Store& store, const Config& config)
    : store_(store),
      config_(config),
      byAddress_(config.addressRate, config.addressBurst),
      registrations_(config.registerRate, config.registerBurst),
      byPlayer_(config.playerRate, config.playerBurst) {}

void Api::install(httplib::Server& server) {
  // The lambdas below share ownership of the handlers, which keeps them alive as long as the
  // server holds any of these lambdas.
  auto h = std::make_shared<Handlers>(Handlers{*this});
  // Every handler runs through here: a database fault is 503, anything else unexpected 500,
  // and neither ever carries the request's content into the log.
  auto guarded = [h](void (Handlers::*fn)(const Request&, Response&)) {
    // Only StoreError is caught here; any other exception passes on to the server's exception
    // handler below.
    return [h, fn](const Request& req, Response& res) {
      try {
        ((*h).*fn)(req, res);
      } catch (const StoreError& e) {
        logLine(json{{"event", "database_error"}, {"message", e.what()}});
        fail(res, 503, "the database is unavailable; try again later");
      }
    };
  };
  const int threads = config_.threads;
  // The server takes ownership of the pool that this returns.
  server.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
  server.set_payload_max_length(size_t(config_.maxBody));
  server.set_keep_alive_max_count(1000);
  server.set_keep_alive_timeout(2);  // an idle connection holds a worker thread
  server.set_tcp_nodelay(true);      // answers go out at once, not after the peer's delayed ACK

  // Runs before routing, so the address limit covers every path, health checks and unknown routes
  // included. Handled ends the request with the 429 already written.
  server.set_pre_routing_handler([h](const Request& req, Response& res) {
    tContext = RequestContext{std::chrono::steady_clock::now(), 0, {}};
    if (h->limited(h->api.byAddress_, h->clientAddress(req), res)) return httplib::Server::HandlerResponse::Handled;
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.Post(R"(/v1/players)", guarded(&Handlers::registerPlayer));
  // An id that is not 1 to 19 digits matches no route and gets "no such resource"; one that
  // matches but overflows gets "no such player" from parseId.
  server.Patch(R"(/v1/players/(\d{1,19}))", guarded(&Handlers::rename));
  server.Post(R"(/v1/players/(\d{1,19})/scores)", guarded(&Handlers::postScore));
  server.Get(R"(/v1/players/(\d{1,19})/standing)", guarded(&Handlers::standing));
  server.Get(R"(/v1/top)", guarded(&Handlers::top));
  server.Get(R"(/healthz)", guarded(&Handlers::health));

  server.set_error_handler([](const Request&, Response& res) {
    // Answers that already have a body keep it; without this test the handlers' own messages would
    // be replaced by the general ones.
    if (res.body.empty()) fail(res, res.status, defaultMessage(res.status));
  });
  server.set_exception_handler([](const Request&, Response& res, std::exception_ptr ep) {
    std::string what = "unknown";
    try {
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    // The exception's text goes to the log only; the client gets a fixed message.
    logLine(json{{"event", "internal_error"}, {"message", what}});
    fail(res, 500, "internal error");
  });
  server.set_logger([h](const Request& req, const Response& res) {
    json line{{"event", "request"}, {"method", req.method}, {"path", req.path}, {"status", res.status},
              {"addr", h->clientAddress(req)}, {"bytes_in", req.body.size()}, {"bytes_out", res.body.size()}};
    if (tContext.started != std::chrono::steady_clock::time_point{})
      line["ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tContext.started).count();
    if (tContext.player) line["player"] = tContext.player;
    if (!tContext.error.empty()) line["error"] = tContext.error;
    logLine(std::move(line));
    // A request refused before the pre-routing hook would otherwise be logged with the previous
    // request's time and player.
    tContext = RequestContext{};
  });
}

}  // namespace scores
