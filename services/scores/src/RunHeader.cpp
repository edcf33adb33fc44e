/*
 * Checks the text header of a race record and turns it into a RunClaim, or into a one-line reason
 * for refusing it. readRunClaim pulls lines in a fixed order from a Lines cursor, takes off the
 * expected key with value, and hands the rest to the checker that the field table names. A header
 * that passes is then tested for a claimed time longer than its frames allow. What follows the
 * "input" line is not read.
 */
#include "RunHeader.h"

#include <charconv>
#include <cctype>

namespace scores {

namespace {

// Hands out the record's lines one at a time; counts them for the messages.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool next(std::string_view& line) {
    // A final newline does not yield one more empty line: "a\n" is one line, while "a\n\nb" is
    // three. At the end number_ stays put, so an error raised then names the last line that was
    // read.
    if (at_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', at_);
    line = text_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number_;
    return true;
  }
  int number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int number_ = 0;
};

std::string lineError(int line, const std::string& what) { return "record line " + std::to_string(line) + ": " + what; }

// The value of a "KEY VALUE" line; empty when the line is another.
bool value(std::string_view line, std::string_view key, std::string_view& out) {
  // The size test demands at least one character after the space: "level 7" gives "7", while
  // "level " is refused.
  if (line.size() <= key.size() + 1 || line.substr(0, key.size()) != key || line[key.size()] != ' ') return false;
  out = line.substr(key.size() + 1);
  return true;
}

// As the game reads its numbers (so that whatever the game reads, the service reads alike).
bool wholeNumber(std::string_view text, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars takes no leading space or plus sign and reports overflow through ec. The end test
  // refuses trailing text such as "12x". On failure `out` is left as it was.
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Bytes above 127 are refused whether char is signed (they compare below the space) or unsigned
// (they compare above '~').
bool oneWord(std::string_view text, std::size_t maxLength) {
  if (text.empty() || text.size() > maxLength) return false;
  for (const char c : text)
    if (c <= ' ' || c > '~') return false;
  return true;
}

bool hex16(std::string_view text) {
  if (text.size() != 16) return false;
  for (const char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool steering(std::string_view text) {
  const std::size_t a = text.find(' ');
  // For "100 0 1" the spaces are at 3 and 5, giving "100", "0" and "1". A fourth word stays in the
  // last piece, which then fails as a number.
  const std::size_t b = a == std::string_view::npos ? a : text.find(' ', a + 1);
  std::int64_t v = 0;
  return b != std::string_view::npos && wholeNumber(text.substr(0, a), 50, 200, v) &&
         wholeNumber(text.substr(a + 1, b - a - 1), 0, 1, v) && wholeNumber(text.substr(b + 1), 0, 1, v);
}

}  // namespace

std::string readRunClaim(std::string_view record, RunClaim& out) {
  if (record.size() > kMaxRecordBytes) return "the record is larger than 4 MiB";
  Lines lines(record);
  std::string_view line, v;
  if (!lines.next(line) || line != "emberwing race 1") return "the record is not an Emberwing race record";
  enum class Rule { Number, Word, Hex16, Steering };
  struct Field {
    const char* key;
    Rule rule;
    std::int64_t lo, hi;  // for a number
    const char* need;
  };
  // The order here is the order of the lines in the record and also the index into `numbers`. Each
  // message spells out its limits by hand, so change it together with lo and hi.
  static const Field fields[] = {
      {"build", Rule::Word, 0, 0, "the build must be one word of at most 64 printable characters"},
      {"course", Rule::Hex16, 0, 0, "the course must be 16 hexadecimal digits"},
      {"level", Rule::Number, 1, 3000, "the level must be a whole number from 1 to 3000"},
      {"dragon", Rule::Number, 1, 4, "the dragon must be a whole number from 1 to 4"},
      {"fps", Rule::Number, 1, 1000, "the frame rate must be a whole number from 1 to 1000"},
      {"boosts", Rule::Number, 0, 1'000'000, "the boosts must be a whole number from 0 to 1000000"},
      {"steering", Rule::Steering, 0, 0, "the steering must be a sensitivity from 50 to 200, then 0 or 1 twice"},
      {"frames", Rule::Number, 1, kMaxRunFrames, "the frames must be a whole number from 1 to 216000"},
      {"time-ms", Rule::Number, 1, kMaxRunFrames * 1000,
       "the time must be a whole number of milliseconds from 1 to 216000000"},
  };
  std::int64_t numbers[std::size(fields)] = {};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    const Field& f = fields[i];
    if (!lines.next(line)) return "the record's header ends before its '" + std::string(f.key) + "' line";
    if (!value(line, f.key, v)) return lineError(lines.number(), "expected '" + std::string(f.key) + " ...'");
    bool good = false;
    switch (f.rule) {
      case Rule::Number: good = wholeNumber(v, f.lo, f.hi, numbers[i]); break;
      case Rule::Word: good = oneWord(v, 64); break;
      case Rule::Hex16: good = hex16(v); break;
      case Rule::Steering: good = steering(v); break;
    }
    if (!good) return lineError(lines.number(), f.need);
  }
  if (!lines.next(line) || line != "input") return lineError(lines.number(), "expected 'input' after the header");
  RunClaim c;
  // These indices are rows of `fields`: moving or inserting a row means changing them too.
  c.level = int(numbers[2]);
  c.dragon = int(numbers[3]);
  c.fps = int(numbers[4]);
  c.frames = numbers[7];
  // Example for the test below: 600 frames at fps 60 are 10000 ms, so twice the time may reach
  // 32000 and the claim 16000 ms. The fps range starts at 1, so the division cannot be by zero.
  c.timeMs = numbers[8];
  // Game time runs at most one and a half times the frame clock (a boost's time scale); it may
  // run slower or stop (a pause), so only the upper bound says a claim is one no race made.
  if (c.timeMs * 2 > c.frames * 1000 / c.fps * 3 + 2000)
    return "the claimed time is longer than the claimed frames can take at that frame rate";
  // Assigned last, so a refused record leaves the caller's claim untouched.
  out = c;
  return "";
}

}  // namespace scores
