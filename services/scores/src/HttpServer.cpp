#include "HttpServer.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "JsonLog.h"

namespace scores {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr int kMaxRequestsPerConnection = 1000;
// After refusing a request mid-body, what is still coming is read and dropped for a moment, so
// the client sees the answer rather than a reset; never for long, never much.
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr size_t kLingerBytes = 1 << 20;
// Answers under way when the service is told to stop get this long to go out.
constexpr auto kStopGrace = std::chrono::milliseconds(1500);

std::chrono::steady_clock::duration seconds(double s) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

class HttpServer::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(HttpServer& server, tcp::socket socket, std::string address)
      : server_(server), stream_(std::move(socket)), address_(std::move(address)) {}
  ~Session() { server_.forget(this, counted_ ? address_ : std::string()); }

  void start() { readHeader(); }

  // The service is stopping: a connection waiting for a request closes now; one being answered
  // closes once the answer is out (or after a short grace).
  void stopSoon() {
    stopping_ = true;
    if (writing_) stream_.expires_after(kStopGrace);
    else if (!handling_) close();  // a handler's answer goes out when it comes (answer() sets the grace)
  }

  beast::tcp_stream::executor_type executor() { return stream_.get_executor(); }

 private:
  using Parser = http::request_parser<http::string_body>;

  void readHeader() {
    if (stopping_) return close();
    parser_.emplace();
    parser_->header_limit(std::uint32_t(server_.config_.maxHeaderBytes));
    // The largest body any route takes: a route's own limit is set once its header is read (a
    // length past the largest is refused as soon as the header is parsed).
    parser_->body_limit(std::uint64_t(std::max(server_.config_.maxBody, server_.config_.maxRunBody)));
    stream_.expires_after(seconds(server_.config_.headerTimeout));
    http::async_read_header(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::onHeader, shared_from_this()));
  }

  void onHeader(beast::error_code ec, std::size_t) {
    if (ec) return readFailed(ec);
    const auto& msg = parser_->get();
    if (std::distance(msg.begin(), msg.end()) > server_.config_.maxHeaders) return refuse(431);
    const std::string_view target(msg.target().data(), msg.target().size());
    const std::uint64_t limit = std::uint64_t(Api::takesRecord(std::string(msg.method_string()), target)
                                                  ? server_.config_.maxRunBody
                                                  : server_.config_.maxBody);
    if (const auto length = parser_->content_length(); length && *length > limit) return refuse(413);
    parser_->body_limit(limit);  // before any of the body is parsed: chunks count against it
    if (parser_->is_done()) return serve();
    if (beast::iequals(msg[http::field::expect], "100-continue")) {
      static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      stream_.expires_after(seconds(server_.config_.bodyTimeout));
      asio::async_write(stream_, asio::buffer(kContinue, sizeof kContinue - 1),
                        [self = shared_from_this()](beast::error_code e, std::size_t) {
                          if (e) return self->close();
                          self->readBody();
                        });
      return;
    }
    readBody();
  }

  void readBody() {
    if (stopping_) return close();
    stream_.expires_after(seconds(server_.config_.bodyTimeout));
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::onBody, shared_from_this()));
  }

  void onBody(beast::error_code ec, std::size_t) {
    if (ec) return readFailed(ec);
    serve();
  }

  // A read that ended without a whole request: a client that went away or sat idle is closed
  // quietly; one that sent too much, too slowly or something unreadable is told so first.
  void readFailed(beast::error_code ec) {
    if (stopping_ || ec == asio::error::operation_aborted) return close();
    const bool started = parser_->got_some() || buffer_.size() > 0;
    if (ec == http::error::header_limit) return refuse(431);
    if (ec == http::error::body_limit) return refuse(413);
    if (ec == beast::error::timeout) return started ? refuse(408) : close();
    if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset ||
        ec == asio::error::broken_pipe || ec == http::error::partial_message)
      return close();
    refuse(400);
  }

  HttpRequest request(bool withBody) {
    HttpRequest req;
    req.remoteAddr = address_;
    if (!parser_ || !parser_->is_header_done()) return req;
    auto& msg = parser_->get();
    req.method = std::string(msg.method_string());
    const std::string_view target(msg.target().data(), msg.target().size());
    const size_t q = target.find('?');
    req.path = percentDecode(target.substr(0, q), false);
    if (q != std::string_view::npos) req.params = parseQuery(target.substr(q + 1));
    for (const auto& field : msg)
      req.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    if (withBody) req.body = std::move(msg.body());
    return req;
  }

  // The handler runs on the handler pool (or here, when it needs no read: a post of a score goes
  // straight to the store's writer); its answer comes back through this connection's strand.
  void serve() {
    const bool keepAlive = parser_->get().keep_alive() && ++served_ < kMaxRequestsPerConnection;
    handling_ = true;
    auto pending = server_.unanswered();
    auto answer = [self = shared_from_this(), keepAlive, pending](HttpResponse res) {
      asio::post(self->executor(), [self, res = std::move(res), keepAlive]() mutable {
        self->handling_ = false;
        self->answer(std::move(res), keepAlive);
      });
    };
    HttpRequest req = request(true);
    if (server_.api_.answersWithoutReading(req)) return server_.handle(req, answer);
    asio::post(server_.handlers_, [&server = server_, req = std::move(req), answer = std::move(answer)] {
      server.handle(req, answer);
    });
  }

  // Answers through the board's own error form and closes once it is out.
  void refuse(int status) {
    lingerAfterAnswer_ = true;
    answer(server_.api_.refuse(request(false), status), false);
  }

  void answer(HttpResponse res, bool keepAlive) {
    response_ = {};
    response_.version(11);
    response_.result(unsigned(res.status));
    response_.set(http::field::content_type, "application/json");  // unless the handler says otherwise
    for (auto& [name, value] : res.headers) {
      if (beast::iequals(name, "Content-Type")) response_.set(http::field::content_type, value);
      else response_.insert(name, value);
    }
    response_.body() = std::move(res.body);
    response_.keep_alive(keepAlive && !stopping_);
    response_.prepare_payload();
    // The last answer of a connection that served its share of requests: its client, once
    // answered, connects again at once, often before this thread has closed the socket (and the
    // clients of a busy I/O thread all come to their share together), so the connection gives back
    // its place under the caps now rather than refuse its own client's next connection.
    if (served_ >= kMaxRequestsPerConnection && !lingerAfterAnswer_ && counted_) {
      counted_ = false;
      server_.connections_.release(address_);
    }
    writing_ = true;
    stream_.expires_after(stopping_ ? kStopGrace : seconds(server_.config_.bodyTimeout));
    http::async_write(stream_, response_, beast::bind_front_handler(&Session::onWritten, shared_from_this()));
  }

  void onWritten(beast::error_code ec, std::size_t) {
    writing_ = false;
    if (ec || stopping_) return close();
    if (response_.keep_alive()) return readHeader();
    if (lingerAfterAnswer_) return linger();
    close();
  }

  void linger() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.expires_after(kLingerTime);
    drain();
  }

  void drain() {
    stream_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
      self->drained_ += n;
      if (ec || self->stopping_ || self->drained_ > kLingerBytes) return self->close();
      self->drain();
    });
  }

  void close() {
    if (closed_) return;
    closed_ = true;
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.close();
  }

  HttpServer& server_;
  beast::tcp_stream stream_;
  const std::string address_;
  beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  http::response<http::string_body> response_;
  std::array<char, 16384> scratch_{};
  size_t drained_ = 0;
  int served_ = 0;
  bool writing_ = false, handling_ = false, stopping_ = false, closed_ = false, lingerAfterAnswer_ = false;
  bool counted_ = true;  // still holds its place under the connection caps
};

HttpServer::HttpServer(Api& api, const Config& config)
    : api_(api),
      config_(config),
      connections_(config.maxConnections, config.maxConnectionsPerAddress),
      ioc_(1),
      acceptorStrand_(asio::make_strand(ioc_)),
      acceptor_(acceptorStrand_),
      retryTimer_(acceptorStrand_),
      handlers_(size_t(std::max(1, config.threads))) {
  for (int i = 1; i < std::max(1, config.ioThreads); ++i) moreLoops_.push_back(std::make_unique<asio::io_context>(1));
}

asio::io_context& HttpServer::nextLoop() {
  const size_t at = nextLoop_++ % (moreLoops_.size() + 1);
  return at == 0 ? ioc_ : *moreLoops_[at - 1];
}

HttpServer::~HttpServer() = default;

int HttpServer::listen(const std::string& address, int port, std::string& error) {
  beast::error_code ec;
  tcp::resolver resolver(ioc_);
  const auto found = resolver.resolve(address, std::to_string(port), tcp::resolver::passive, ec);
  if (ec || found.empty()) {
    error = "cannot resolve the address";
    return 0;
  }
  const tcp::endpoint endpoint = found.begin()->endpoint();
  acceptor_.open(endpoint.protocol(), ec);
  if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = ec.message();
    return 0;
  }
  return acceptor_.local_endpoint().port();
}

void HttpServer::accept() {
  acceptor_.async_accept(asio::make_strand(nextLoop()), [this](beast::error_code ec, tcp::socket socket) {
    if (!acceptor_.is_open()) return;
    if (ec) {
      // Out of file descriptors, most likely: wait a moment rather than spin.
      logLine({{"event", "accept_failed"}, {"message", ec.message()}});
      retryTimer_.expires_after(std::chrono::milliseconds(100));
      retryTimer_.async_wait([this](beast::error_code e) {
        if (!e) accept();
      });
      return;
    }
    admit(std::move(socket));
    accept();
  });
}

void HttpServer::admit(tcp::socket socket) {
  beast::error_code ec;
  const tcp::endpoint peer = socket.remote_endpoint(ec);
  if (ec) return;
  const std::string address = peer.address().to_string();
  std::shared_ptr<Session> session;
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || !connections_.admit(address)) {
      refuseConnection(socket);
      return;
    }
    session = std::make_shared<Session>(*this, std::move(socket), address);
    sessions_.emplace(session.get(), session);
  }
  asio::dispatch(session->executor(), [session] { session->start(); });
}

// Over a cap: a short answer written without waiting (it fits any fresh socket's buffer), then
// the socket closes. One log line a second at most, however many there are.
void HttpServer::refuseConnection(tcp::socket& socket) {
  static const std::string kBusy =
      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nConnection: close\r\n"
      "Retry-After: 1\r\nContent-Length: 49\r\n\r\n{\"error\":\"too many connections; try again later\"}";
  beast::error_code ec;
  socket.non_blocking(true, ec);
  socket.write_some(asio::buffer(kBusy), ec);
  socket.shutdown(tcp::socket::shutdown_both, ec);
  socket.close(ec);
  ++refusedSinceLog_;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastRefusalLog_ >= std::chrono::seconds(1)) {
    logLine({{"event", "connections_refused"}, {"count", refusedSinceLog_}, {"open", connections_.total()}});
    lastRefusalLog_ = now;
    refusedSinceLog_ = 0;
  }
}

void HttpServer::forget(Session* session, const std::string& address) {
  if (!address.empty()) connections_.release(address);
  std::lock_guard lock(mutex_);
  sessions_.erase(session);
  changed_.notify_all();
}

void HttpServer::handle(const HttpRequest& req, const Api::Answer& answer) {
  auto answered = std::make_shared<std::atomic<bool>>(false);  // the answer may go later, from another thread
  try {
    api_.handle(req, [answered, answer](HttpResponse res) {
      *answered = true;
      answer(std::move(res));
    });
    return;
  } catch (const std::exception& e) {  // the handlers answer their own faults: this is a last resort
    logLine({{"event", "internal_error"}, {"message", e.what()}});
  } catch (...) {
    logLine({{"event", "internal_error"}, {"message", "unknown exception"}});
  }
  if (!*answered) answer(HttpResponse{500, {}, R"({"error":"internal error"})"});
}

std::shared_ptr<void> HttpServer::unanswered() {
  {
    std::lock_guard lock(answersMutex_);
    ++unanswered_;
  }
  return std::shared_ptr<void>(nullptr, [this](void*) {
    std::lock_guard lock(answersMutex_);  // held while notifying: run() may return and free this once it sees 0
    if (--unanswered_ == 0) allAnswered_.notify_all();
  });
}

void HttpServer::run() {
  std::vector<asio::io_context*> loops{&ioc_};
  for (auto& l : moreLoops_) loops.push_back(l.get());
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
  for (asio::io_context* l : loops) work.push_back(asio::make_work_guard(*l));
  asio::dispatch(acceptorStrand_, [this] { accept(); });
  std::vector<std::thread> pool;
  for (asio::io_context* l : loops) {
    pool.emplace_back([this, l] {
      for (;;) {
        try {
          l->run();
          return;
        } catch (const std::exception& e) {
          logLine({{"event", "internal_error"}, {"message", e.what()}});
        }
      }
    });
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopping_; });
  asio::post(acceptorStrand_, [this] {
    beast::error_code ec;
    acceptor_.close(ec);
    retryTimer_.cancel();
  });
  std::vector<std::shared_ptr<Session>> open;
  for (auto& [raw, weak] : sessions_)
    if (auto s = weak.lock()) open.push_back(std::move(s));
  lock.unlock();  // a session may end (and forget itself) as soon as it is told
  for (auto& s : open) asio::post(s->executor(), [s] { s->stopSoon(); });
  open.clear();
  lock.lock();
  changed_.wait_for(lock, kStopGrace + std::chrono::milliseconds(200), [&] { return sessions_.empty(); });
  lock.unlock();
  // Requests not yet begun are dropped; those being handled finish (their answers go nowhere),
  // and so do the writes they handed on, which answer from the store's writer.
  handlers_.stop();
  handlers_.join();
  {
    std::unique_lock answers(answersMutex_);
    allAnswered_.wait(answers, [&] { return unanswered_ == 0; });
  }
  work.clear();
  for (asio::io_context* l : loops) l->stop();
  for (auto& t : pool) t.join();
}

void HttpServer::stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  changed_.notify_all();
}

}  // namespace scores
