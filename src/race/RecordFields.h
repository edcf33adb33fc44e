#pragma once
// Field readers shared by the race's text files (race records, ghost paths): whole numbers within
// bounds and 16-digit hex hashes, each the whole of its field or refused.
#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace emberwing::recordfields {

inline bool readInt(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

inline bool readHex(std::string_view s, std::uint64_t& out) {
  if (s.size() != 16) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace emberwing::recordfields
