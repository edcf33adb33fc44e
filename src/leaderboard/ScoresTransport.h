#pragma once
// How the leaderboard client reaches the score service: one request, one reply. Called only on
// the client's worker thread, except cancel().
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
  // `token` empty: no Authorization header.
  virtual HttpReply send(const std::string& method, const std::string& path, const std::string& body,
                         const std::string& token) = 0;
  // From any thread: abandons a request under way (the game is closing).
  virtual void cancel() {}
};

}  // namespace emberwing
