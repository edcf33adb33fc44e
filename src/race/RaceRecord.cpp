/*
 * Turns a race record into text and back. Reading goes from load through parse to readHeader,
 * which takes the header lines in one fixed order from a shared Lines cursor; whatever the cursor
 * has not consumed then goes to the input script parser. Each reading step returns an empty string
 * on success or an error message, and the first message ends the read. toText writes the same
 * lines in the same order, so a change to the layout has to be made on both sides.
 */
#include "race/RaceRecord.h"

#include <charconv>
#include <cstdio>

#include "engine/io/RegularFile.h"
#include "race/RecordFields.h"

namespace emberwing {

namespace {

constexpr std::string_view kMagic = "emberwing race 1";

using recordfields::readHex;
using recordfields::readInt;

// A build id is a short word of printable characters.
bool goodBuild(std::string_view s) {
  // Spaces fall outside the accepted range too, which keeps the value to one word.
  if (s.empty() || s.size() > 64) return false;
  for (unsigned char c : s)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

// Walks the text line by line; a line ends at '\n' (a '\r' before it is dropped).
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    // The last line may lack its newline; it then runs to the end of the text.
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Without a final newline this lands one past the size, which is why next and rest test with
    // >= before they use it.
    pos_ = end + 1;
    ++number_;
    return true;
  }
  // The number of the line last returned, counted from 1, so an error raised after next names the
  // line just read.
  int number() const { return number_; }
  std::string_view rest() const { return pos_ >= text_.size() ? std::string_view() : text_.substr(pos_); }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int number_ = 0;
};

std::string lineError(int n, const std::string& what) { return "race record line " + std::to_string(n) + ": " + what; }

// One "KEY VALUE" line of the header, the key as expected.
std::string headerValue(Lines& lines, std::string_view key, std::string_view& value) {
  std::string_view line;
  if (!lines.next(line)) return "race record: the header ends before its '" + std::string(key) + "' line";
  // The length test comes first so that line[key.size()] exists. Requiring a space there refuses
  // "level7" as well as a longer key that merely starts with this one.
  if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ' ')
    return lineError(lines.number(), "expected '" + std::string(key) + " ...'");
  value = line.substr(key.size() + 1);
  return "";
}

// One row of the header's table of numbers: the key, the inclusive range and the message for a
// value outside it.
struct IntField {
  std::string_view key;
  int64_t lo, hi;
  const char* what;  // "the level must be ..."
};

// "steering SENSITIVITY TURN PITCH": 50..200 per cent, then 0 or 1 for each inversion.
std::string readSteering(Lines& lines, RaceHeader& h) {
  std::string_view v;
  if (std::string e = headerValue(lines, "steering", v); !e.empty()) return e;
  // When the first space is missing, b becomes npos as well, so the single test on b below covers
  // both and runs before any substr uses the positions.
  const size_t a = v.find(' '), b = a == std::string_view::npos ? a : v.find(' ', a + 1);
  int64_t sens = 0, turn = 0, pitch = 0;
  if (b == std::string_view::npos || !readInt(v.substr(0, a), 50, 200, sens) || !readInt(v.substr(a + 1, b - a - 1), 0, 1, turn) ||
      !readInt(v.substr(b + 1), 0, 1, pitch))
    return lineError(lines.number(), "the steering must be a sensitivity from 50 to 200, then 0 or 1 for each inversion");
  h.tiltSensitivity = int(sens), h.invertTurn = turn == 1, h.invertPitch = pitch == 1;
  return "";
}

std::string readHeader(Lines& lines, RaceHeader& h) {
  std::string_view line, v;
  if (!lines.next(line) || line != kMagic) return "race record: not an Emberwing race record (it must begin with '" + std::string(kMagic) + "')";
  if (std::string e = headerValue(lines, "build", v); !e.empty()) return e;
  if (!goodBuild(v)) return lineError(lines.number(), "the build must be one word of at most 64 printable characters");
  h.build = std::string(v);
  if (std::string e = headerValue(lines, "course", v); !e.empty()) return e;
  if (!readHex(v, h.course)) return lineError(lines.number(), "the course hash must be 16 hexadecimal digits");
  // The rows stand in file order, and their positions are the indexes into values further down, so
  // a row added or moved shifts both. The time limit allows 1000 ms for each of the 216000 frames,
  // the length of a frame at the lowest rate, 1 fps.
  const IntField fields[] = {
      {"level", 1, 3000, "the level must be a whole number from 1 to 3000"},
      {"dragon", 1, 4, "the dragon must be a whole number from 1 to 4"},
      {"fps", 1, 1000, "the frame rate must be a whole number from 1 to 1000"},
      {"boosts", 0, RaceRecord::kMaxBoosts, "the boosts must be a whole number from 0 to 1000000"},
      {"frames", 1, RaceRecord::kMaxFrames, "the frames must be a whole number from 1 to 216000"},
      {"time-ms", 0, RaceRecord::kMaxFrames * 1000, "the time must be a whole number of milliseconds, at most 216000000"},
  };
  int64_t values[std::size(fields)] = {};
  for (size_t i = 0; i < std::size(fields); ++i) {
    // Index 4 is the "frames" row, so steering is read after "boosts" and before "frames".
    if (i == 4)  // the steering options come between the boosts and the claim
      if (std::string e = readSteering(lines, h); !e.empty()) return e;
    if (std::string e = headerValue(lines, fields[i].key, v); !e.empty()) return e;
    if (!readInt(v, fields[i].lo, fields[i].hi, values[i])) return lineError(lines.number(), fields[i].what);
  }
  // The casts to int lose nothing, as readInt has already held each value to its row's range.
  h.level = int(values[0]), h.dragon = int(values[1]), h.fps = int(values[2]), h.boosts = int(values[3]);
  h.frames = values[4], h.timeMs = values[5];
  if (!lines.next(line) || line != "input") return lineError(lines.number(), "expected 'input' after the header");
  return "";
}

}  // namespace

std::string RaceRecord::parse(std::string_view text, RaceRecord& out) {
  // Repeated here although load passes the same limit to the file read, because parse can also be
  // called on text that came from elsewhere.
  if (text.size() > kMaxBytes) return "race record: larger than " + std::to_string(kMaxBytes) + " bytes";
  if (text.find('\0') != std::string_view::npos) return "race record: not text (it holds a zero byte)";
  Lines lines(text);
  // Everything is read into a local record and moved to out only at the end, so a failure halfway
  // leaves the caller's record whole.
  RaceRecord r;
  if (std::string e = readHeader(lines, r.header); !e.empty()) return e;
  if (std::string e = ew::InputScript::parse(lines.rest(), r.input); !e.empty()) return "race record input: " + e;
  // Looks at the last event only, which bounds the others as long as the events stand in frame
  // order.
  if (!r.input.events.empty() && r.input.events.back().frame > kMaxFrames)
    return "race record input: an event after frame " + std::to_string(kMaxFrames);
  out = std::move(r);
  return "";
}

std::string RaceRecord::load(const std::filesystem::path& file, RaceRecord& out) {
  std::string text;
  // A missing and an unreadable file share one message; other failures are worded by
  // describeFileRead, which is given the size limit.
  switch (const ew::FileRead r = ew::readRegularFile(file, kMaxBytes, text)) {
    case ew::FileRead::Ok: return parse(text, out);
    case ew::FileRead::Missing:
    case ew::FileRead::Unreadable: return "race record: cannot read " + file.string();
    default: return "race record: " + file.string() + " " + ew::describeFileRead(r, kMaxBytes);
  }
}

std::string RaceRecord::toText() const {
  // Sixteen digits and the terminating zero. The format pads with leading zeros because readHeader
  // asks for exactly 16 digits.
  char course[17];
  std::snprintf(course, sizeof course, "%016llx", static_cast<unsigned long long>(header.course));
  std::string s = std::string(kMagic) + "\n";
  s += "build " + header.build + "\n";
  s += "course " + std::string(course) + "\n";
  s += "level " + std::to_string(header.level) + "\n";
  s += "dragon " + std::to_string(header.dragon) + "\n";
  s += "fps " + std::to_string(header.fps) + "\n";
  s += "boosts " + std::to_string(header.boosts) + "\n";
  s += "steering " + std::to_string(header.tiltSensitivity) + " " + (header.invertTurn ? "1" : "0") + " " + (header.invertPitch ? "1" : "0") + "\n";
  s += "frames " + std::to_string(header.frames) + "\n";
  s += "time-ms " + std::to_string(header.timeMs) + "\n";
  s += "input\n";
  for (const ew::InputEvent& e : input.events) s += ew::InputScript::format(e) + "\n";
  return s;
}

}  // namespace emberwing
