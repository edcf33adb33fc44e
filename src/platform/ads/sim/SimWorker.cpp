#include "platform/ads/sim/SimWorker.h"

#include <algorithm>

namespace emberwing::platform::ads {

namespace {
// Heap order: the earliest due (then the earliest scheduled) on top.
bool later(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.order > b.order; }
}  // namespace

// thread_ is the last member declared, so the mutex, heap and flags already exist when run starts.
SimWorker::SimWorker() : thread_([this] { run(); }) {}

SimWorker::~SimWorker() { stop(); }

void SimWorker::schedule(double delay, std::function<void()> fn) {
  bool due = false;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push_back({now_ + std::max(delay, 0.0), nextOrder_++, std::move(fn)});
    std::push_heap(tasks_.begin(), tasks_.end(), later<Task, Task>);
    due = dueLocked();
  }
  if (due) wake_.notify_one();  // later work is woken for by the clock
}

void SimWorker::advanceTo(double seconds) {
  bool due = false;
  {
    std::lock_guard lock(mutex_);
    now_ = std::max(now_, seconds);
    due = dueLocked();
  }
  // The clock moves every frame but work falls due only now and then: waking the thread for
  // nothing would cost a task switch a frame.
  if (due) wake_.notify_one();
}

double SimWorker::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

size_t SimWorker::queued() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

bool SimWorker::dueLocked() const { return !tasks_.empty() && tasks_.front().due <= now_; }

bool SimWorker::waitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, timeout, [this] { return stopping_ || (!busy_ && !dueLocked()); });
}

void SimWorker::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    tasks_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();  // the last task's owner let go
    else thread_.join();
  }
  idle_.notify_all();
}

void SimWorker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || dueLocked(); });
    if (stopping_) return;
    std::pop_heap(tasks_.begin(), tasks_.end(), later<Task, Task>);
    Task task = std::move(tasks_.back());
    tasks_.pop_back();
    // Raised before the lock is let go, so waitIdle cannot take an emptied heap for idleness while
    // the task still runs.
    busy_ = true;
    lock.unlock();
    task.fn();  // outside the lock: a task may schedule more
    // Frees the captures while unlocked, as their destructors may call back into the worker.
    task.fn = nullptr;
    lock.lock();
    busy_ = false;
    if (!dueLocked()) idle_.notify_all();
  }
}

}  // namespace emberwing::platform::ads
