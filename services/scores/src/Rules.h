#pragma once
// What the board accepts: player names, scores and post ids.
#include <optional>
#include <string>
#include <string_view>

namespace scores::rules {

inline constexpr int kMaxNameLength = 20;  // characters (code points), after trimming
inline constexpr int kMaxScore = 15000;
inline constexpr int kScoreStep = 5;
inline constexpr size_t kMinPostIdLength = 8;
inline constexpr size_t kMaxPostIdLength = 64;

struct NameCheck {
  std::string name;   // the name as it will be shown: trimmed, inner runs of spaces made one
  std::string error;  // empty when the name is good
};

// Checks a player name: valid UTF-8 of printable characters (no control, format or
// direction-override characters), 1 to 20 characters once the spaces around it are trimmed.
NameCheck checkName(std::string_view raw);

// The key that makes names unique regardless of case: ASCII, Latin-1, Greek and Cyrillic letters
// folded to lower case. `name` must have passed checkName.
std::string nameKey(std::string_view name);

// Empty when the score is acceptable (0 to 15000 in steps of 5), else the reason.
std::string checkScore(long long score);

// A client-chosen id that makes a post idempotent: 8 to 64 of A-Z a-z 0-9 '-' '_'.
bool validPostId(std::string_view id);

}  // namespace scores::rules
