#pragma once
#include <string>
#include <utility>

namespace scores {

// What keeps two names from looking alike: both are unique on the board (see rules::nameKeys).
struct NameKeys {
  std::string key;    // case-folded, then its confusable skeleton
  std::string shape;  // the skeleton of the name as written, then case-folded
  NameKeys(std::string k, std::string s) : key(std::move(k)), shape(std::move(s)) {}
  // One value for both, for callers (tests, tools) that name players without the rules.
  NameKeys(std::string k) : key(k), shape(std::move(k)) {}  // NOLINT: implicit on purpose
  NameKeys(const char* k) : NameKeys(std::string(k)) {}     // NOLINT: implicit on purpose
};

}  // namespace scores
