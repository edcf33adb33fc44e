/*
 * Guards a map from player id to token hash with one mutex; find returns a copy, so no caller
 * holds a reference into the map.
 */
#include "KnownTokens.h"

namespace scores {

std::optional<std::string> KnownTokens::find(std::int64_t player) const {
  std::lock_guard lock(mutex_);
  const auto found = hashes_.find(player);
  if (found == hashes_.end()) return std::nullopt;
  return found->second;
}

bool KnownTokens::knows(std::int64_t player) const {
  std::lock_guard lock(mutex_);
  return hashes_.count(player) > 0;
}

void KnownTokens::remember(std::int64_t player, const std::string& tokenHash) {
  std::lock_guard lock(mutex_);
  // Overwriting an id already present adds no entry, so it clears nothing even at capacity.
  if (hashes_.size() >= capacity_ && !hashes_.count(player)) hashes_.clear();
  hashes_[player] = tokenHash;
}

void KnownTokens::forget(std::int64_t player) {
  std::lock_guard lock(mutex_);
  hashes_.erase(player);
}

}  // namespace scores
