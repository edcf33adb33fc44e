#pragma once
// Token buckets by key (an address, a player): each key may spend `burst` requests at once and
// gets `perSecond` back every second. A rate of 0 turns the limiter off.
// The buckets live in this instance's memory: behind a load balancer each instance limits alone.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scores {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  RateLimiter(double perSecond, double burst) : rate_(perSecond), burst_(burst < 1.0 ? 1.0 : burst) {}

  // Takes one request from the key's bucket; false when it is empty. `retryAfter` then holds the
  // whole seconds until one is back.
  bool allow(const std::string& key, int& retryAfter, Clock::time_point now = Clock::now());
  bool enabled() const { return rate_ > 0.0; }
  size_t trackedKeys() const;

 private:
  struct Bucket {
    double tokens;
    Clock::time_point updated;
  };
  void pruneFull(Clock::time_point now);

  const double rate_, burst_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace scores
