/*
 * Turns the text of a service reply into typed values, or into nothing when a checked field fails.
 * Each public reader parses the body without exceptions, then passes the JSON to small helpers
 * that look up one key, check its type and range and return an optional. One bad row refuses its
 * whole list, so callers get a complete answer or none. The error text is the exception: it falls
 * back to the caller's wording. No state is kept between calls.
 */
#include "leaderboard/ServiceReplies.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace emberwing {

using nlohmann::json;

namespace {

// Malformed text gives a discarded value rather than an exception. It is not an object, so the
// is_object checks that follow also cover bad JSON.
json parse(std::string_view body) { return json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false); }

// Well-formed UTF-8 (no overlong forms, no surrogates) without control characters: a name or a
// message drawn on the board, where a line break or a stray byte would break the row.
bool printableUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f) return false;
      ++i;
      continue;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0;
    // The lead byte gives the length and the top bits; each following byte adds six more. For 0xC3
    // 0xA9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    if ((c & 0xe0) == 0xc0) len = 2, cp = c & 0x1fu;
    else if ((c & 0xf0) == 0xe0) len = 3, cp = c & 0x0fu;
    else if ((c & 0xf8) == 0xf0) len = 4, cp = c & 0x07u;
    else return false;
    // Checked before the inner loop, which would otherwise read past the end when a sequence is
    // cut short.
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3fu);
    }
    // Indexed by length: the smallest code point that needs that many bytes. 0xC0 0xAF decodes to
    // 0x2F, below 0x80, so this overlong slash is refused.
    static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    if (cp >= 0x80 && cp < 0xa0) return false;  // C1 controls
    i += len;
  }
  return true;
}

// Both bounds are inclusive, and hi must not be negative because it is cast to unsigned below. A
// number written with a fraction, even 5.0, is a float to the parser and is refused.
std::optional<std::int64_t> integerIn(const json& j, const char* key, std::int64_t lo, std::int64_t hi) {
  const auto it = j.find(key);
  if (it == j.end()) return std::nullopt;
  if (it->is_number_unsigned()) {
    const std::uint64_t v = it->get<std::uint64_t>();
    // Compared while still unsigned: 18446744073709551615 is refused here, where casting first
    // would have turned it into -1.
    if (v > static_cast<std::uint64_t>(hi)) return std::nullopt;
    const auto s = static_cast<std::int64_t>(v);
    return s < lo ? std::nullopt : std::optional(s);
  }
  if (!it->is_number_integer()) return std::nullopt;
  const std::int64_t v = it->get<std::int64_t>();
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

std::optional<std::string> nameIn(const json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  const std::string& s = it->get_ref<const std::string&>();
  // The size limit counts bytes, not characters, and an empty name is refused as well.
  if (s.empty() || s.size() > kMaxReplyNameBytes || !printableUtf8(s)) return std::nullopt;
  return s;
}

// A token goes back to the service in a header line: visible ASCII only.
std::optional<std::string> tokenIn(const json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  const std::string& s = it->get_ref<const std::string&>();
  if (s.empty() || s.size() > kMaxReplyTokenBytes) return std::nullopt;
  // This shuts out spaces, carriage returns and line feeds, which could split the header. Bytes
  // from 0x80 up fail too, whether char is signed (below 0x21) or unsigned (above 0x7e).
  for (char c : s)
    if (c < 0x21 || c > 0x7e) return std::nullopt;
  return s;
}

constexpr std::int64_t kMaxId = std::numeric_limits<std::int64_t>::max();

std::optional<BoardRow> rowOf(const json& e) {
  if (!e.is_object()) return std::nullopt;
  const auto rank = integerIn(e, "rank", 1, kMaxId);
  const auto id = integerIn(e, "id", 1, kMaxId);
  const auto name = nameIn(e, "name");
  // The upper bound is that of int, so the narrowing cast below loses nothing.
  const auto score = integerIn(e, "score", 0, std::numeric_limits<int>::max());
  if (!rank || !id || !name || !score) return std::nullopt;
  return BoardRow{*rank, *id, *name, static_cast<int>(*score)};
}

// Appends the rows of `j[key]` to `out`; false unless it is a list of good rows, not too long.
bool rowsIn(const json& j, const char* key, std::vector<BoardRow>& out) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() > kMaxReplyRows) return false;
  for (const json& e : *it) {
    std::optional<BoardRow> r = rowOf(e);
    if (!r) return false;
    // Rows added before a bad one stay in `out`, so a caller must drop the list when this returns
    // false.
    out.push_back(std::move(*r));
  }
  return true;
}

constexpr std::int64_t kMaxRunFrames = std::int64_t(60) * 60 * 60 * 1000;  // an hour at 1000 fps

// "run_id": a positive integer or a short word of visible ASCII, as text.
std::optional<std::string> runIdIn(const json& j) {
  const auto it = j.find("run_id");
  if (it == j.end()) return std::nullopt;
  // True for floats too, so 1.5 goes to integerIn and is refused there. The number 42 and the
  // string "42" give the same id.
  if (it->is_number()) {
    const auto n = integerIn(j, "run_id", 1, kMaxId);
    return n ? std::optional(std::to_string(*n)) : std::nullopt;
  }
  if (!it->is_string()) return std::nullopt;
  const std::string& s = it->get_ref<const std::string&>();
  if (s.empty() || s.size() > kMaxRunIdBytes) return std::nullopt;
  for (char c : s)
    if (c < 0x21 || c > 0x7e) return std::nullopt;
  return s;
}

std::optional<LevelRow> levelRowOf(const json& e) {
  if (!e.is_object()) return std::nullopt;
  const auto rank = integerIn(e, "rank", 1, kMaxId);
  const auto id = integerIn(e, "id", 1, kMaxId);
  auto name = nameIn(e, "name");
  const auto timeMs = integerIn(e, "time_ms", 0, kMaxRunMs);
  const auto frames = integerIn(e, "frames", 1, kMaxRunFrames);
  const auto dragon = integerIn(e, "dragon", 1, 4);
  auto runId = runIdIn(e);
  if (!rank || !id || !name || !timeMs || !frames || !dragon || !runId) return std::nullopt;
  return LevelRow{*rank, *id, std::move(*name), *timeMs, *frames, int(*dragon), std::move(*runId)};
}

}  // namespace

std::optional<std::vector<LevelRow>> readLevelTop(std::string_view body, int level) {
  const json j = parse(body);
  // With both bounds set to `level`, a missing, mistyped or different level comes back empty,
  // which compares unequal. A board for level 8 is thus refused when level 7 was asked for.
  if (!j.is_object() || integerIn(j, "level", level, level) != level) return std::nullopt;
  const auto it = j.find("entries");
  if (it == j.end() || !it->is_array() || it->size() > kMaxReplyRows) return std::nullopt;
  std::vector<LevelRow> rows;
  for (const json& e : *it) {
    std::optional<LevelRow> r = levelRowOf(e);
    if (!r) return std::nullopt;
    rows.push_back(std::move(*r));
  }
  return rows;
}

// Needs no object check of its own, as levelRowOf makes it first.
std::optional<LevelRow> readLevelStanding(std::string_view body) { return levelRowOf(parse(body)); }

std::optional<std::string> readRunAccepted(std::string_view body) {
  const json j = parse(body);
  if (!j.is_object()) return std::nullopt;
  const auto state = j.find("state");
  if (state == j.end() || !state->is_string()) return std::nullopt;
  const std::string& s = state->get_ref<const std::string&>();
  // An unknown state refuses the reply, while a rejected run still returns its id.
  if (s != "pending" && s != "verified" && s != "rejected") return std::nullopt;
  return runIdIn(j);
}

std::optional<Registration> readRegistration(std::string_view body) {
  const json j = parse(body);
  if (!j.is_object()) return std::nullopt;
  // An id of 0 is refused: Outbox takes 0 to mean not registered.
  const auto id = integerIn(j, "id", 1, kMaxId);
  auto token = tokenIn(j, "token");
  auto name = nameIn(j, "name");
  if (!id || !token || !name) return std::nullopt;
  return Registration{*id, std::move(*token), std::move(*name)};
}

std::optional<std::string> readRename(std::string_view body) {
  const json j = parse(body);
  if (!j.is_object()) return std::nullopt;
  return nameIn(j, "name");
}

// An empty "entries" list gives an empty vector, which is distinct from nothing.
std::optional<std::vector<BoardRow>> readTop(std::string_view body) {
  const json j = parse(body);
  std::vector<BoardRow> rows;
  if (!j.is_object() || !rowsIn(j, "entries", rows)) return std::nullopt;
  return rows;
}

std::optional<std::vector<BoardRow>> readStanding(std::string_view body) {
  const json j = parse(body);
  if (!j.is_object()) return std::nullopt;
  // The player's own row is the top-level object itself, with the neighbour lists beside its
  // fields.
  std::optional<BoardRow> self = rowOf(j);
  std::vector<BoardRow> rows;
  if (!self || !rowsIn(j, "above", rows)) return std::nullopt;
  // Added between the two lists to keep board order: ranks 3 and 4 above, 5 for the player, then 6
  // and 7 below. The order within each list is taken as sent.
  rows.push_back(std::move(*self));
  if (!rowsIn(j, "below", rows)) return std::nullopt;
  return rows;
}

std::string readErrorText(std::string_view body, const std::string& fallback) {
  const json j = parse(body);
  if (!j.is_object()) return fallback;
  const auto it = j.find("error");
  if (it == j.end() || !it->is_string()) return fallback;
  const std::string& s = it->get_ref<const std::string&>();
  if (s.empty() || s.size() > kMaxReplyErrorBytes || !printableUtf8(s)) return fallback;
  return s;
}

}  // namespace emberwing
