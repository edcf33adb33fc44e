#pragma once
// The token hashes of players this instance has already seen in the store, so that a post of a
// score, the board's most common request, needs no read before it goes to the writer (and so no
// thread of the handler pool). A player's id is never reused and its token never changes, so
// what is known stays true; a player gone from the store (removed by hand) is forgotten as soon
// as a write finds it missing, and the write answers "no such player" as the read would have.
// Bounded: when full, everything is forgotten and the store is read again.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace scores {

class KnownTokens {
 public:
  explicit KnownTokens(size_t capacity = size_t(1) << 16) : capacity_(capacity) {}

  std::optional<std::string> find(std::int64_t player) const;
  bool knows(std::int64_t player) const;
  void remember(std::int64_t player, const std::string& tokenHash);
  void forget(std::int64_t player);

 private:
  const size_t capacity_;
  mutable std::mutex mutex_;
  std::unordered_map<std::int64_t, std::string> hashes_;
};

}  // namespace scores
