#pragma once
// A watchdog for blocking requests: armed before a request with the time it must be over by, it
// calls `expire` from a thread of its own if the request is still under way then. The request's
// own timeouts bound each wait for a byte; this bounds the whole request, however slowly a peer
// trickles it out. Stopping it (stop()) also calls `expire` for the request under way, and no
// request may start after that. An optional `overrun` is asked every few milliseconds while a
// request is under way; when it says so, the request ends there too.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace emberwing {

class RequestDeadline {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RequestDeadline(std::function<void()> expire, std::function<bool()> overrun = nullptr);
  ~RequestDeadline();
  RequestDeadline(const RequestDeadline&) = delete;
  RequestDeadline& operator=(const RequestDeadline&) = delete;

  // A request starts and must be over by `due`; false once stopped (then it must not start).
  bool arm(Clock::time_point due);
  // The request is over.
  void disarm();
  // Whether the request armed last ran past its deadline (or was stopped, or overran).
  bool expired() const;
  // Whether it was ended because `overrun` said so.
  bool overran() const;
  // From any thread: ends the request under way and refuses every later one.
  void stop();

 private:
  void watch();

  void end(bool byOverrun);

  const std::function<void()> expire_;
  const std::function<bool()> overrun_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Clock::time_point> due_;
  bool expired_ = false;
  bool overran_ = false;
  bool stopped_ = false;
  bool quit_ = false;
  std::thread watcher_;  // last: starts after everything it uses
};

}  // namespace emberwing
