#include "Rules.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <memory>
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

std::string toUtf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// The shared spoof checker: configured once, then safe to use from every request thread.
struct Checker {
  USpoofChecker* spoof = nullptr;
  const icu::Normalizer2* nfkc = nullptr;
  const icu::Normalizer2* nfkcCasefold = nullptr;
  Checker() {
    UErrorCode status = U_ZERO_ERROR;
    nfkc = icu::Normalizer2::getNFKCInstance(status);
    nfkcCasefold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    spoof = uspoof_open(&status);
    uspoof_setChecks(spoof, USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS, &status);
    // Latin may go with one other script that looks nothing like it (Han, Kana, Hangul, Arabic...),
    // never with Cyrillic or Greek, whose letters pass for Latin ones.
    uspoof_setRestrictionLevel(spoof, USPOOF_MODERATELY_RESTRICTIVE);
    if (U_FAILURE(status)) throw std::runtime_error("the Unicode library cannot check names");
  }
  ~Checker() { uspoof_close(spoof); }
};

const Checker& checker() {
  static const Checker c;
  return c;
}

bool isSpace(UChar32 c) { return c == U' ' || u_charType(c) == U_SPACE_SEPARATOR; }

// Characters that print nothing, look like a space without being one, or rearrange the text
// around them: they would let two names look the same or break the board's layout.
bool isInvisibleOrControl(UChar32 c) {
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return true;
    default:
      break;
  }
  return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL) ||
         c == 0x2800;  // the Braille blank draws nothing
}

// Something that leaves ink: a letter, digit, punctuation mark or symbol (a name of combining
// marks alone draws as stray accents over nothing).
bool isVisible(UChar32 c) {
  const std::int32_t mask = U_GC_L_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK;
  return (U_GET_GC_MASK(c) & mask) != 0;
}

std::string spoofError(std::int32_t failed) {
  if (failed & USPOOF_MIXED_NUMBERS) return "name mixes digits of different scripts";
  if (failed & USPOOF_INVISIBLE) return "name repeats a combining mark";
  return "name mixes letters of scripts that look alike";
}

}  // namespace

NameCheck checkName(std::string_view raw) {
  NameCheck r;
  std::vector<char32_t> cps;
  if (!decode(raw, cps)) {
    r.error = "name is not valid UTF-8";
    return r;
  }
  const Checker& ck = checker();
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString normal =
      ck.nfkc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(raw.data(), std::int32_t(raw.size()))), status);
  if (U_FAILURE(status)) {
    r.error = "name is not valid UTF-8";
    return r;
  }
  icu::UnicodeString kept;
  int length = 0;
  bool pendingSpace = false, visible = false;
  for (std::int32_t i = 0; i < normal.length(); i = normal.moveIndex32(i, 1)) {
    const UChar32 c = normal.char32At(i);
    if (isSpace(c)) {
      pendingSpace = length > 0;
      continue;
    }
    if (isInvisibleOrControl(c)) {
      r.error = "name contains a control or invisible character";
      return r;
    }
    if (pendingSpace) kept.append(UChar32(U' ')), ++length;
    pendingSpace = false;
    kept.append(c);
    ++length;
    visible = visible || isVisible(c);
  }
  if (length == 0) {
    r.error = "name is empty";
    return r;
  }
  if (length > kMaxNameLength) {
    r.error = "name is longer than 20 characters";
    return r;
  }
  if (!visible) {
    r.error = "name is blank when drawn";
    return r;
  }
  const std::int32_t failed = uspoof_check2UnicodeString(ck.spoof, kept, nullptr, &status);
  if (U_FAILURE(status) || failed != 0) {
    r.error = spoofError(failed);
    return r;
  }
  r.name = toUtf8(kept);
  return r;
}

namespace {

// The skeleton of `name`, case-folded first when `foldFirst`; folded after in any case, since
// skeletons may hold capitals ("0" becomes "O": "Rider 0" is "rider o").
std::string skeletonKey(std::string_view name, bool foldFirst) {
  const Checker& ck = checker();
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), std::int32_t(name.size())));
  if (foldFirst) text = ck.nfkcCasefold->normalize(text, status);
  icu::UnicodeString skeleton;
  uspoof_getSkeletonUnicodeString(ck.spoof, 0, text, skeleton, &status);
  const icu::UnicodeString key = ck.nfkcCasefold->normalize(skeleton, status);
  if (U_FAILURE(status)) return std::string(name);
  return toUtf8(key);
}

}  // namespace

std::string nameKey(std::string_view name) { return skeletonKey(name, true); }

std::string nameShape(std::string_view name) { return skeletonKey(name, false); }

NameKeys nameKeys(std::string_view name) { return NameKeys(nameKey(name), nameShape(name)); }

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
