#pragma once
// ScoresTransport over HTTP(S) to the address given with --scores-url (see ScoresUrl.h).
// Short timeouts: a slow service only delays the board, never the game. Every request has a
// deadline of its own, whatever the service sends or withholds, and no reply is read past a size
// bound: a reply with no end costs the game neither memory nor its exit. The bound holds for the
// bytes on the wire too (header lines without end, a body that inflates), as the kernel counts them.
#include <chrono>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "leaderboard/ScoresTransport.h"

namespace httplib {
class Client;
}

namespace emberwing {

class RequestDeadline;
class WireMeter;

class HttpTransport : public ScoresTransport {
 public:
  struct Limits {
    std::size_t maxReplyBytes = 64 * 1024;  // a full board is a few kilobytes
    std::size_t maxWireBytes = 256 * 1024;  // all a reply may take on the wire, its headers too
    std::chrono::milliseconds deadline{8000};  // connecting, sending and the whole reply
    // A request that carries or fetches a race record (up to a few MiB) is given this long.
    std::chrono::milliseconds bulkDeadline{30000};
  };

  explicit HttpTransport(const std::string& url);
  HttpTransport(const std::string& url, Limits limits);
  ~HttpTransport() override;
  HttpReply send(const std::string& method, const std::string& path, const std::string& body,
                 const std::string& token) override;
  // Read to `maxBytes` as the body arrives; the wire may carry that and a board's worth more.
  HttpReply download(const std::string& path, std::size_t maxBytes) override;
  // Abandons the request under way; every later one fails at once.
  void cancel() override;

 private:
  struct Bounds {
    std::size_t replyBytes;
    std::uint64_t wireBytes;
    std::chrono::milliseconds deadline;
  };
  HttpReply exchange(const std::string& method, const std::string& path, const std::string& body,
                     const std::string& token, const Bounds& bounds);

  const Limits limits_;
  std::atomic<std::uint64_t> wireBound_;  // of the request under way; the deadline's watcher reads it
  std::string prefix_;  // path prefix of the URL, without a trailing slash
  std::unique_ptr<httplib::Client> client_;
  std::unique_ptr<WireMeter> wire_;
  std::unique_ptr<RequestDeadline> deadline_;
};

}  // namespace emberwing
