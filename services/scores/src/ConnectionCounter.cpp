/*
 * Checks and updates the total and the per-address counts under one mutex, dropping addresses that
 * reach zero.
 */
#include "ConnectionCounter.h"

namespace scores {

bool ConnectionCounter::admit(const std::string& address) {
  std::lock_guard lock(mutex_);
  if (total_ >= maxTotal_) return false;
  int& mine = byAddress_[address];
  if (mine >= maxPerAddress_) {
    // With a cap of zero, operator[] has just made this entry; it must not stay behind.
    if (mine == 0) byAddress_.erase(address);
    return false;
  }
  ++mine;
  ++total_;
  return true;
}

void ConnectionCounter::release(const std::string& address) {
  std::lock_guard lock(mutex_);
  auto it = byAddress_.find(address);
  if (it == byAddress_.end()) return;
  --total_;
  if (--it->second == 0) byAddress_.erase(it);
}

int ConnectionCounter::total() const {
  std::lock_guard lock(mutex_);
  return total_;
}

}  // namespace scores
