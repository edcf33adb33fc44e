/*
 * Sends the leaderboard's requests through one kept-alive HTTP client made for the origin of the
 * scores URL, putting the URL's path prefix before each path.
 */
#include "leaderboard/HttpTransport.h"

#include <httplib.h>

#include "leaderboard/ScoresUrl.h"

namespace emberwing {

HttpTransport::HttpTransport(const std::string& url) {
  const ScoresUrlParts s = splitScoresUrl(url);
  prefix_ = s.prefix;
  client_ = std::make_unique<httplib::Client>(s.origin);
  client_->set_connection_timeout(2);
  client_->set_read_timeout(3);
  client_->set_write_timeout(3);
  client_->set_keep_alive(true);
  client_->set_tcp_nodelay(true);
}

HttpTransport::~HttpTransport() = default;

HttpReply HttpTransport::send(const std::string& method, const std::string& path, const std::string& body,
                              const std::string& token) {
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  const std::string full = prefix_ + path;
  httplib::Result r = [&]() -> httplib::Result {
    if (method == "POST") return client_->Post(full, headers, body, "application/json");
    if (method == "PATCH") return client_->Patch(full, headers, body, "application/json");
    // Any method other than POST and PATCH goes out as a GET, without the body.
    return client_->Get(full, headers);
  }();
  // A failed exchange gives a default reply instead of an exception.
  if (!r) return {};
  return {r->status, r->body};
}

// Called from the main thread while the worker may be inside send().
void HttpTransport::cancel() { client_->stop(); }

}  // namespace emberwing
