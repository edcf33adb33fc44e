/*
 * Refills a key's bucket lazily, from the time passed since its last request, so no timer is
 * needed. One mutex guards all buckets.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace scores {

namespace {
constexpr size_t kPruneAbove = 50000;  // keys kept before full buckets are forgotten
}

bool RateLimiter::allow(const std::string& key, int& retryAfter, Clock::time_point now) {
  retryAfter = 0;
  if (!enabled()) return true;
  std::lock_guard lock(mutex_);
  if (buckets_.size() > kPruneAbove) pruneFull(now);
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    const double elapsed = std::chrono::duration<double>(now - b.updated).count();
    // `now` may be read before waiting for the mutex and be older than `updated`; the clamp stops
    // that from removing tokens.
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, elapsed) * rate_);
    b.updated = now;
  }
  if (b.tokens >= 1.0) {
    b.tokens -= 1.0;
    return true;
  }
  // With 0.5 tokens and a rate of 0.2, (1-0.5)/0.2 = 2.5 rounds up to 3 seconds.
  retryAfter = std::max(1, int(std::ceil((1.0 - b.tokens) / rate_)));
  return false;
}

size_t RateLimiter::trackedKeys() const {
  std::lock_guard lock(mutex_);
  return buckets_.size();
}

// A bucket that would be full again is the same as no bucket.
void RateLimiter::pruneFull(Clock::time_point now) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const double elapsed = std::chrono::duration<double>(now - it->second.updated).count();
    if (it->second.tokens + elapsed * rate_ >= burst_) it = buckets_.erase(it);
    else ++it;
  }
}

}  // namespace scores
