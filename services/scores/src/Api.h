#pragma once
// The HTTP interface of the board (JSON in, JSON out). Routes:
//   POST  /v1/players                 {"name"}               -> 201 {"id","name","token"}
//   PATCH /v1/players/{id}            {"name"}     (token)   -> 200 {"id","name"}
//   POST  /v1/players/{id}/scores     {"score","post_id"} (token) -> 200 {"best","improved","duplicate"}
//   GET   /v1/top?n=10                                        -> 200 {"entries":[{"rank","id","name","score"}]}
//   GET   /v1/players/{id}/standing?neighbours=2              -> 200 {"rank","id","name","score","above","below"}
//   GET   /healthz                                            -> 200 {"status":"ok"} or 503
// Writes carry the player's token as "Authorization: Bearer <token>". Every failure is a JSON
// {"error": "..."} with a 4xx status for the client's faults and 503 when the database fails.
#include <chrono>
#include <mutex>

#include "Config.h"
#include "Http.h"
#include "RateLimiter.h"
#include "Store.h"

namespace scores {

class Api {
 public:
  Api(Store& store, const Config& config);
  // Answers one request (limits, routes, errors) and writes its line to the request log.
  HttpResponse handle(const HttpRequest& req);
  // The answer to a request the server refused before it reached a route (too large, malformed,
  // too slow), in the same JSON form, logged the same way.
  HttpResponse refuse(const HttpRequest& req, int status, const std::string& message = {});
  static const char* defaultMessage(int status);

 private:
  struct Handlers;
  // Whether the database takes writes: the outcome of the latest write, a real one or, when
  // none was made for a second, a probe.
  bool writable();
  void noteWrite(bool ok);
  std::string clientAddress(const HttpRequest& req) const;
  void log(const HttpRequest& req, const HttpResponse& res) const;

  Store& store_;
  Config config_;
  RateLimiter byAddress_, registrations_, byPlayer_;
  std::mutex writesMutex_;
  std::chrono::steady_clock::time_point lastWrite_{};
  bool lastWriteOk_ = true;
};

}  // namespace scores
