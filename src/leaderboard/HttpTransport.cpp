#include "leaderboard/HttpTransport.h"

#include <httplib.h>

#include <cstdlib>
#include <mutex>

#include "leaderboard/RequestDeadline.h"
#include "leaderboard/ScoresUrl.h"
#include "leaderboard/SigpipeBlock.h"
#include "leaderboard/SocketBytes.h"

namespace emberwing {

// The bytes the client's connection has received since the request began. The client opens its
// connections on the worker thread; the deadline's watcher reads the count.
class WireMeter {
 public:
  void opened(int fd) {
    std::lock_guard lock(mutex_);
    fd_ = fd;
    before_ = 0;  // a new connection counts from nothing
  }
  void requestStarts() {
    std::lock_guard lock(mutex_);
    before_ = tcpBytesReceived(fd_);
  }
  std::uint64_t received() {
    std::lock_guard lock(mutex_);
    const std::uint64_t now = tcpBytesReceived(fd_);
    return now >= before_ ? now - before_ : now;
  }

 private:
  std::mutex mutex_;
  int fd_ = -1;
  std::uint64_t before_ = 0;
};

HttpTransport::HttpTransport(const std::string& url) : HttpTransport(url, Limits{}) {}

HttpTransport::HttpTransport(const std::string& url, Limits limits) : limits_(limits), wireBound_(limits.maxWireBytes) {
  const ScoresUrlParts s = splitScoresUrl(url);
  prefix_ = s.prefix;
  client_ = std::make_unique<httplib::Client>(s.origin);
  client_->set_connection_timeout(2);
  client_->set_read_timeout(3);
  client_->set_write_timeout(3);
  client_->set_keep_alive(true);
  client_->set_tcp_nodelay(true);
  wire_ = std::make_unique<WireMeter>();
  WireMeter* wire = wire_.get();
  client_->set_socket_options([wire](int fd) { wire->opened(fd); });
  httplib::Client* client = client_.get();
  const std::atomic<std::uint64_t>* maxWire = &wireBound_;
  deadline_ = std::make_unique<RequestDeadline>(
      [client] {
        SigpipeBlock quiet;  // stopping may write (a TLS connection's closing words)
        client->stop();
      },
      [wire, maxWire] { return wire->received() > maxWire->load(); });
}

HttpTransport::~HttpTransport() {
  deadline_.reset();  // its watcher may call into the client: gone first
  SigpipeBlock quiet;  // closing a connection may write to it
  client_.reset();
}

namespace {

// Content-Length of a reply, when it gives one that is a plain number.
std::optional<unsigned long long> declaredLength(const httplib::Response& res) {
  if (!res.has_header("Content-Length")) return std::nullopt;
  const std::string v = res.get_header_value("Content-Length");
  if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::strtoull(v.c_str(), nullptr, 10);
}

}  // namespace

HttpReply HttpTransport::send(const std::string& method, const std::string& path, const std::string& body,
                              const std::string& token) {
  const bool bulky = body.size() > limits_.maxReplyBytes;  // a posted race record
  return exchange(method, path, body, token,
                  {limits_.maxReplyBytes, limits_.maxWireBytes, bulky ? limits_.bulkDeadline : limits_.deadline});
}

HttpReply HttpTransport::download(const std::string& path, std::size_t maxBytes) {
  const std::uint64_t headroom = limits_.maxWireBytes;  // headers and chunk framing
  return exchange("GET", path, "", "", {maxBytes, std::uint64_t(maxBytes) + headroom, limits_.bulkDeadline});
}

HttpReply HttpTransport::exchange(const std::string& method, const std::string& path, const std::string& body,
                                  const std::string& token, const Bounds& bounds) {
  httplib::Request req;
  req.method = method;
  req.path = prefix_ + path;
  if (!token.empty()) req.headers.emplace("Authorization", "Bearer " + token);
  if (!body.empty() || method != "GET") {
    req.body = body;
    req.headers.emplace("Content-Type", "application/json");
  }
  HttpReply reply;
  // A kept-alive connection the service closed fails the request (EPIPE) instead of ending the game.
  SigpipeBlock quiet;
  const std::size_t cap = bounds.replyBytes;
  // Both refuse to go on past the bound: a declared length is refused before any of the body is
  // read, a chunked or unannounced one as soon as it passes the bound.
  req.response_handler = [&reply, cap](const httplib::Response& res) {
    const auto length = declaredLength(res);
    reply.oversized = length && *length > cap;
    return !reply.oversized;
  };
  req.content_receiver = [&reply, cap](const char* data, std::size_t n, std::uint64_t, std::uint64_t) {
    if (n > cap - reply.body.size()) {
      reply.oversized = true;
      return false;
    }
    reply.body.append(data, n);
    return true;
  };

  wire_->requestStarts();
  wireBound_ = bounds.wireBytes;
  if (!deadline_->arm(RequestDeadline::Clock::now() + bounds.deadline)) return {};  // closing
  httplib::Result r = client_->send(req);
  deadline_->disarm();
  reply.oversized = reply.oversized || deadline_->overran();
  // What is left of an abandoned reply must not be read as the next one: a new connection then.
  const bool abandoned = reply.oversized || deadline_->expired();
  if (abandoned) client_->stop();
  if (reply.oversized) {
    reply.body.clear();
    return reply;
  }
  if (!r || abandoned) return {};
  reply.status = r->status;
  return reply;
}

void HttpTransport::cancel() { deadline_->stop(); }

}  // namespace emberwing
