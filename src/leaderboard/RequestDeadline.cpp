/*
 * Runs one watcher thread that sleeps until a deadline is set and ends the request if that
 * deadline is still set when its time comes. Arming, disarming and stopping change shared state
 * under one mutex, which the watcher gives up only while it waits.
 */
#include "leaderboard/RequestDeadline.h"

#include <algorithm>

namespace emberwing {

namespace {
constexpr auto kProbeEvery = std::chrono::milliseconds(5);
}  // namespace

RequestDeadline::RequestDeadline(std::function<void()> expire, std::function<bool()> overrun)
    : expire_(std::move(expire)), overrun_(std::move(overrun)), watcher_([this] { watch(); }) {}

RequestDeadline::~RequestDeadline() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_one();
  watcher_.join();
}

bool RequestDeadline::arm(Clock::time_point due) {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    due_ = due;
    expired_ = false;
    overran_ = false;
  }
  changed_.notify_one();
  return true;
}

void RequestDeadline::disarm() {
  std::lock_guard lock(mutex_);
  // Sends no notification: a sleeping watcher wakes at the old time and finds nothing due.
  due_.reset();
}

bool RequestDeadline::expired() const {
  std::lock_guard lock(mutex_);
  return expired_;
}

bool RequestDeadline::overran() const {
  std::lock_guard lock(mutex_);
  return overran_;
}

// Under the lock: the request cannot end and another start in between.
void RequestDeadline::end(bool byOverrun) {
  expired_ = true;
  overran_ = byOverrun;
  due_.reset();
  // The callback runs with the mutex held, so it must not call back into this object.
  expire_();
}

void RequestDeadline::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  if (due_) end(false);
}

void RequestDeadline::watch() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (!due_) {
      changed_.wait(lock);
      continue;
    }
    if (overrun_ && overrun_()) {
      end(true);
      continue;
    }
    const Clock::time_point now = Clock::now();
    if (now < *due_) {
      // With 12 ms left and an overrun check, it sleeps about 5, 5 and 2 ms.
      changed_.wait_until(lock, overrun_ ? std::min(*due_, now + kProbeEvery) : *due_);
      continue;
    }
    end(false);
  }
}

}  // namespace emberwing
