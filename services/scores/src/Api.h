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
#include <memory>

#include "Config.h"
#include "RateLimiter.h"
#include "Store.h"

namespace httplib {
class Server;
}

namespace scores {

class Api {
 public:
  Api(Store& store, const Config& config);
  // Installs the routes, limits, error handlers and the request log on `server`.
  void install(httplib::Server& server);

 private:
  struct Handlers;
  Store& store_;
  Config config_;
  RateLimiter byAddress_, registrations_, byPlayer_;
};

}  // namespace scores
