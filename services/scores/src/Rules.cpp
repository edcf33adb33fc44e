/*
 * Validates and normalises what clients send before it is stored. Names are decoded to code
 * points, filtered, trimmed and encoded again, so limits count characters and not bytes; nameKey()
 * then folds the result for comparison. Problems are reported as text or false, not as exceptions.
 */
#include "Rules.h"

#include <vector>

namespace scores::rules {

namespace {

// Decodes UTF-8 strictly (no overlong forms, no surrogates, nothing past U+10FFFF).
bool decode(std::string_view s, std::vector<char32_t>& out) {
  for (size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = 0;
    // `min` is the smallest value that needs this length. The bytes C0 80 decode to 0, below 0x80,
    // and are refused as overlong.
    char32_t cp = 0, min = 0;
    if (b0 < 0x80) len = 1, cp = b0;
    else if ((b0 & 0xE0) == 0xC0) len = 2, cp = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0) len = 3, cp = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0) len = 4, cp = b0 & 0x07, min = 0x10000;
    else return false;
    if (i + size_t(len) > s.size()) return false;
    for (int k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((b & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 gives 3, then 3*64+41 = 233, which is U+00E9.
      cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.push_back(cp);
    i += size_t(len);
  }
  return true;
}

void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Tabs and line breaks are absent here; as control characters they make checkName() refuse the
// name.
bool isSpace(char32_t c) {
  return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Characters that print nothing or rearrange the text around them: they would let two names
// look the same or break the board's layout.
bool isInvisibleOrControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
         (c >= 0xFFF0 && c <= 0xFFFF) || (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000 ||
         (c >= 0xE0000 && c <= 0xE007F);
}

char32_t foldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // 0xD7 is the multiplication sign; adding 32 would turn it into the division sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;    // Latin-1 capitals
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;  // Greek capitals
  if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic capitals
  if (c >= 0x400 && c <= 0x40F) return c + 80;                // Cyrillic capitals with marks
  // Both lower-case sigmas get one key, the same one the capital folds to.
  if (c == 0x3C2) return 0x3C3;                               // final sigma
  return c;
}

}  // namespace

NameCheck checkName(std::string_view raw) {
  NameCheck r;
  std::vector<char32_t> cps;
  if (!decode(raw, cps)) {
    r.error = "name is not valid UTF-8";
    return r;
  }
  std::vector<char32_t> kept;
  bool pendingSpace = false;
  for (char32_t c : cps) {
    if (isInvisibleOrControl(c)) {
      r.error = "name contains a control or invisible character";
      return r;
    }
    if (isSpace(c)) {
      // A space is only remembered, and written once another character follows. Leading spaces are
      // never remembered and trailing ones never written, so "  Ada   B " becomes "Ada B".
      pendingSpace = !kept.empty();
      continue;
    }
    if (pendingSpace) kept.push_back(U' ');
    pendingSpace = false;
    kept.push_back(c);
  }
  if (kept.empty()) {
    r.error = "name is empty";
    return r;
  }
  // Measured after trimming. The message spells out the limit, so it must change together with
  // kMaxNameLength.
  if (kept.size() > size_t(kMaxNameLength)) {
    r.error = "name is longer than 20 characters";
    return r;
  }
  for (char32_t c : kept) encode(c, r.name);
  return r;
}

std::string nameKey(std::string_view name) {
  std::vector<char32_t> cps;
  std::string out;
  // Input that doesn't decode is its own key, unfolded.
  if (!decode(name, cps)) return std::string(name);
  for (char32_t c : cps) encode(foldCase(c), out);
  return out;
}

// Takes a long long, so a large value is compared before anything narrows it to int.
std::string checkScore(long long score) {
  if (score < 0 || score > kMaxScore) return "score must be from 0 to 15000";
  if (score % kScoreStep != 0) return "score must be a multiple of 5";
  return {};
}

bool validPostId(std::string_view id) {
  // The accepted characters are all ASCII, so bytes and characters are the same count.
  if (id.size() < kMinPostIdLength || id.size() > kMaxPostIdLength) return false;
  for (char c : id)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

}  // namespace scores::rules
