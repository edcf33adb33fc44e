#pragma once
// ScoresTransport over HTTP(S) to the address given with --scores-url (see ScoresUrl.h).
// Short timeouts: a slow service only delays the board, never the game.
#include <memory>

#include "leaderboard/ScoresTransport.h"

namespace httplib {
class Client;
}

namespace emberwing {

class HttpTransport : public ScoresTransport {
 public:
  explicit HttpTransport(const std::string& url);
  ~HttpTransport() override;
  HttpReply send(const std::string& method, const std::string& path, const std::string& body,
                 const std::string& token) override;
  void cancel() override;

 private:
  std::string prefix_;  // path prefix of the URL, without a trailing slash
  std::unique_ptr<httplib::Client> client_;
};

}  // namespace emberwing
