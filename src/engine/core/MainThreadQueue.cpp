/*
 * Two vectors take turns: posts fill calls_ under the mutex, and run swaps it with the emptied
 * running_ and works through that unlocked, so a call may itself post without deadlock.
 */
#include "engine/core/MainThreadQueue.h"

namespace ew {

void MainThreadQueue::post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(mutex_);
  calls_.push_back({false, nullptr, std::move(fn)});
}

void MainThreadQueue::post(Ref<Component> owner, std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(mutex_);
  // The flag separates a call that never had an owner from one whose owner has ended, since both
  // hold a null Ref.
  calls_.push_back({true, std::move(owner), std::move(fn)});
}

size_t MainThreadQueue::run() {
  {
    std::lock_guard lock(mutex_);
    if (calls_.empty()) return 0;
    running_.swap(calls_);
  }
  size_t ran = 0;
  for (Call& c : running_) {
    if (c.owned && !c.owner) continue;  // its component ended first
    c.fn();
    ++ran;
  }
  running_.clear();
  return ran;
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return calls_.size();
}

}  // namespace ew
