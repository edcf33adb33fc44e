/*
 * Answers counted save requests on one background thread. request() raises the count and wakes
 * run(), which saves and then publishes the count it covered, so flush() waits only for its own
 * number.
 */
#include "engine/prefs/PrefSaver.h"

#include <utility>

namespace ew {

PrefSaver::PrefSaver(std::function<void()> save) : save_(std::move(save)), thread_([this] { run(); }) {}

PrefSaver::~PrefSaver() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void PrefSaver::request() {
  {
    std::lock_guard lock(mutex_);
    ++requested_;
  }
  wake_.notify_one();
}

void PrefSaver::flush() {
  std::unique_lock lock(mutex_);
  const unsigned long long wanted = requested_;
  idle_.wait(lock, [&] { return done_ >= wanted; });
}

void PrefSaver::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || done_ < requested_; });
    if (done_ == requested_) return;  // stopping, nothing left to write
    const unsigned long long covered = requested_;  // one save answers every request so far
    // Unlocked so request() can get in during the write. A request arriving now leaves requested_
    // above covered, which brings another pass.
    lock.unlock();
    save_();
    lock.lock();
    done_ = covered;
    idle_.notify_all();
  }
}

}  // namespace ew
