#pragma once
// How the leaderboard client reaches the score service: one request, one reply. Called only on
// the client's worker thread, except cancel().
#include <cstddef>
#include <string>

namespace emberwing {

struct HttpReply {
  int status = 0;  // 0: no reply at all (no network, service down, timed out)
  std::string body;
  bool oversized = false;  // the reply passed the size bound and was not read to its end
};

class ScoresTransport {
 public:
  virtual ~ScoresTransport() = default;
  // `token` empty: no Authorization header. The reply is bounded as a board is (a few KiB).
  virtual HttpReply send(const std::string& method, const std::string& path, const std::string& body,
                         const std::string& token) = 0;
  // A GET whose reply may be far larger than a board (a race record), read to `maxBytes` at most.
  // Here for transports that hold their replies whole already: the bound is applied to the reply.
  virtual HttpReply download(const std::string& path, std::size_t maxBytes) {
    HttpReply r = send("GET", path, "", "");
    if (r.body.size() > maxBytes) r = HttpReply{0, {}, true};
    return r;
  }
  // From any thread: abandons a request under way (the game is closing).
  virtual void cancel() {}
};

}  // namespace emberwing
