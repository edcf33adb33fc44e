#pragma once
// What the board accepts: player names, scores and post ids.
#include <optional>
#include <string>
#include <string_view>

#include "NameKeys.h"

namespace scores::rules {

inline constexpr int kMaxNameLength = 20;  // characters (code points), after normalising and trimming
inline constexpr int kMaxScore = 15000;
inline constexpr int kScoreStep = 5;
inline constexpr size_t kMinPostIdLength = 8;
inline constexpr size_t kMaxPostIdLength = 64;

struct NameCheck {
  std::string name;   // the name as it is stored and shown: NFKC, trimmed, inner runs of spaces made one
  std::string error;  // empty when the name is good
};

// Checks a player name: valid UTF-8 that, once in Unicode normal form NFKC and trimmed, is 1 to
// 20 characters a player can see and tell apart. Refused: control, format, invisible and
// direction characters (zero-width spaces, joiners, variation selectors, bidi marks and
// overrides, Hangul fillers), names that draw as blank (only the Braille blank, say), letters of
// scripts that mix confusably (a Cyrillic "а" among Latin ones), digits of different scripts,
// and stacked repeats of one combining mark.
NameCheck checkName(std::string_view raw);

// The key that makes names unique: case-folded, then reduced to its confusable skeleton, so
// "Alice", "ALICE" and "Ａｌｉｃｅ" or an all-Cyrillic look-alike are one name. `name` must have
// passed checkName.
std::string nameKey(std::string_view name);

// The skeleton of `name` as written, then case-folded: keeps apart names that differ only where
// the case-folded key cannot see it ("AIice" with a capital I looks like "Alice"; an all-Cyrillic
// "ВЕТА" like "BETA"). `name` must have passed checkName.
std::string nameShape(std::string_view name);

// Both keys of a name; the board holds each of them once.
NameKeys nameKeys(std::string_view name);

// Empty when the score is acceptable (0 to 15000 in steps of 5), else the reason.
std::string checkScore(long long score);

// A client-chosen id that makes a post idempotent: 8 to 64 of A-Z a-z 0-9 '-' '_'.
bool validPostId(std::string_view id);

}  // namespace scores::rules
