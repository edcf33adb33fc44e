#include "leaderboard/RequestDeadline.h"

namespace emberwing {

RequestDeadline::RequestDeadline(std::function<void()> expire)
    : expire_(std::move(expire)), watcher_([this] { watch(); }) {}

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
  }
  changed_.notify_one();
  return true;
}

void RequestDeadline::disarm() {
  std::lock_guard lock(mutex_);
  due_.reset();
}

bool RequestDeadline::expired() const {
  std::lock_guard lock(mutex_);
  return expired_;
}

void RequestDeadline::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  if (!due_) return;
  // Under the lock: the request cannot end and another start in between.
  expired_ = true;
  due_.reset();
  expire_();
}

void RequestDeadline::watch() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (!due_) {
      changed_.wait(lock);
      continue;
    }
    if (Clock::now() < *due_) {
      changed_.wait_until(lock, *due_);
      continue;
    }
    expired_ = true;
    due_.reset();
    expire_();
  }
}

}  // namespace emberwing
