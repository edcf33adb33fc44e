#pragma once
// The HTTP interface of the board (JSON in, JSON out). Routes:
//   POST  /v1/players                 {"name"}               -> 201 {"id","name","token"}
//   PATCH /v1/players/{id}            {"name"}     (token)   -> 200 {"id","name"}
//   POST  /v1/players/{id}/scores     {"score","post_id"} (token) -> 200 {"best","improved","duplicate"}
//   GET   /v1/top?n=10                                        -> 200 {"entries":[{"rank","id","name","score"}]}
//   GET   /v1/players/{id}/standing?neighbours=2              -> 200 {"rank","id","name","score","above","below"}
//   POST  /v1/players/{id}/runs       {"record","post_id"} (token) -> 202 {"run_id","state":"pending"}
//                                     (the same post_id and record again -> 200, the same run and its
//                                     state; the post_id with another record -> 409)
//   GET   /v1/runs/{run_id}                                   -> 200 {"run_id","state","level","dragon",
//                                     "time_ms","frames","reason"?}; state "pending", "verified" or
//                                     "rejected"; "reason" only on a rejected run
//   GET   /v1/levels/{level}/top?n=10                         -> 200 {"level","entries":[{"rank","id",
//                                     "name","time_ms","frames","dragon","run_id"}]}
//   GET   /v1/levels/{level}/players/{id}/standing            -> 200 {"rank","id","name","time_ms",
//                                     "frames","dragon","run_id"} or 404
//   GET   /v1/levels/{level}/record                           -> 200 text/plain: the race record of
//                                     the level's best verified run, 404 when none
//   GET   /boards, /boards/level/{level}                      -> 200 text/html, read-only pages
//   GET   /healthz                                            -> 200 {"status":"ok"} or 503
// A run's "record" is the race record's text (at most 4 MiB); its header must name a level of
// 1..3000, a dragon of 1..4 and sane frames and time, or the post is refused with 400. Runs are
// stored pending and the verifiers re-run them: a run is verified only when the re-run ends on
// exactly the claimed frames and time-ms. Level boards hold verified runs only, a player's best
// per level, by ascending time, then fewer frames, then the earlier run.
// Writes carry the player's token as "Authorization: Bearer <token>". Every failure is a JSON
// {"error": "..."} with a 4xx status for the client's faults and 503 when the database fails.
#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "Config.h"
#include "Http.h"
#include "KnownTokens.h"
#include "RateLimiter.h"
#include "Store.h"

namespace scores {

class Api {
 public:
  Api(Store& store, const Config& config);
  using Answer = std::function<void(HttpResponse)>;
  // Answers one request (limits, routes, errors) through `answer` and writes its line to the
  // request log. Most answers are given before this returns; a score's post is answered once its
  // commit is durable, from a thread of the store's, so no thread waits for the disk meanwhile.
  void handle(const HttpRequest& req, Answer answer);
  // The answer to a request the server refused before it reached a route (too large, malformed,
  // too slow), in the same JSON form, logged the same way.
  HttpResponse refuse(const HttpRequest& req, int status, const std::string& message = {});
  static const char* defaultMessage(int status);
  // Whether a request goes to the route that takes a race record (a larger body limit).
  static bool takesRecord(std::string_view method, std::string_view target);
  // Whether `req` can be handled on the calling thread without waiting on the store: a post of a
  // score by a player whose token is known, which goes straight to the writer. A server runs
  // these on the thread that read them and the others on threads that may wait.
  bool answersWithoutReading(const HttpRequest& req) const;
  // Called after a new run is stored (the verifiers of this instance look at once).
  void onRunPosted(std::function<void()> fn) { runPosted_ = std::move(fn); }

 private:
  struct Handlers;
  // What the request log records of a request, kept when its answer comes later.
  struct RequestLine {
    std::string method, path, addr;
    size_t bytesIn = 0;
  };
  RequestLine requestLine(const HttpRequest& req) const;
  // Routes one request; false when a handler took `answer` to answer later.
  bool route(const HttpRequest& req, HttpResponse& res, Answer& answer);
  // The answer to a fault a handler (or a deferred write) threw.
  void answerFault(std::exception_ptr fault, bool wrote, HttpResponse& res);
  // Whether the database takes writes: the outcome of the latest write, a real one or, when
  // none was made for a second, a probe.
  bool writable();
  void noteWrite(bool ok);
  std::string clientAddress(const HttpRequest& req) const;
  void log(const RequestLine& line, const HttpResponse& res) const;

  Store& store_;
  Config config_;
  RateLimiter byAddress_, registrations_, byPlayer_, runs_;
  KnownTokens known_;
  std::function<void()> runPosted_;
  std::mutex writesMutex_;
  std::chrono::steady_clock::time_point lastWrite_{};
  bool lastWriteOk_ = true;
};

}  // namespace scores
