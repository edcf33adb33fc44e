#pragma once
// The service's HTTP/1.1 front. Event-driven: a connection that sends slowly or not at all holds
// a socket and a timer, never a thread, so no number of slow or idle clients can keep a real
// request waiting. Each connection must deliver a request's whole header block, then its body,
// within deadlines; the header block is bounded in bytes and fields, the body (with a length or
// chunked) by --max-body as it arrives; connections are capped in all and per client address.
//
// Two sets of threads: a few I/O threads, each with an event loop of its own, carry the bytes and
// timers of the connections given to them in turn, and the handlers (which wait on the database's
// reads) run on a pool of their own, each answer going back through its connection's strand. So a store that is slow to commit or to read holds up only the
// requests that wait for it, never the connections that share an I/O thread with them. A post of a
// score by a player whose token is known needs no read, so it goes from its I/O thread straight
// to the store's writer, which answers it once its commit is durable: how many posts one commit
// carries does not depend on the pool's size.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Api.h"
#include "Config.h"
#include "ConnectionCounter.h"

namespace scores {

class HttpServer {
 public:
  HttpServer(Api& api, const Config& config);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens. The port listened on (the one picked when `port` is 0), or 0 with
  // `error` set.
  int listen(const std::string& address, int port, std::string& error);
  // Serves (on the configured I/O and handler threads) until stop(); then stops accepting, closes
  // the connections that wait for a request, gives answers under way a moment to go out, and
  // returns.
  void run();
  // Safe to call from any thread, more than once.
  void stop();

 private:
  class Session;
  void accept();
  void admit(boost::asio::ip::tcp::socket socket);
  void refuseConnection(boost::asio::ip::tcp::socket& socket);
  // A session has ended; `address` is empty when it gave back its place under the caps already.
  void forget(Session* session, const std::string& address);
  // On a handler thread: answers one request through `answer`, whatever the handler throws (a
  // post of a score later, from the store's writer).
  void handle(const HttpRequest& req, const Api::Answer& answer);
  // Counts a request until the returned handle and its copies are gone: run() does not end while
  // an answer may still be on its way from the store.
  std::shared_ptr<void> unanswered();

  Api& api_;
  const Config config_;
  ConnectionCounter connections_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions_;
  std::chrono::steady_clock::time_point lastRefusalLog_{};
  long refusedSinceLog_ = 0;
  std::mutex answersMutex_;
  std::condition_variable allAnswered_;
  long unanswered_ = 0;  // requests taken and not yet answered (see unanswered())

  // One event loop per I/O thread, each connection on one of them (the first also accepts): a
  // loop that several threads share wakes one after another for every answer handed in, and the
  // wake-ups, not the bytes, were most of a post's way through the front.
  boost::asio::io_context& nextLoop();
  // After everything their pending handlers (the sessions) use.
  boost::asio::io_context ioc_;
  std::vector<std::unique_ptr<boost::asio::io_context>> moreLoops_;  // the other I/O threads'
  size_t nextLoop_ = 0;  // on the acceptor's strand only
  boost::asio::strand<boost::asio::io_context::executor_type> acceptorStrand_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer retryTimer_;
  // Last: its threads run first to go, and the requests it still holds when it goes end their
  // sessions, which need everything above.
  boost::asio::thread_pool handlers_;
};

}  // namespace scores
