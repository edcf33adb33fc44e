/*
 * Holds the flight of one recorded race as time-ordered samples, converts it to and from bounded
 * text, and answers two questions about it: where the ghost is at a given time, and when it first
 * was a given distance from the finish. parse() fills a fresh path, checks its samples and seals
 * it; a path built with add() needs seal() before secondsAtLeft() can answer. nearest_ runs
 * parallel to samples_, so the two must be changed together. poseAt() keeps its place in the
 * caller's cursor, not in the path.
 */
#include "race/GhostPath.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/io/RegularFile.h"
#include "race/RaceStamp.h"

namespace emberwing {

namespace {

constexpr std::string_view kMagic = "emberwing ghost 1";
constexpr float kFar = 1.0e6f;  // no course reaches this far from its origin

std::string lineError(std::size_t n, const std::string& what) { return "ghost path line " + std::to_string(n) + ": " + what; }

// The text, line by line.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  // Each line is a view into the caller's text, without its newline. A newline at the very end
  // adds no empty line, since pos_ then equals the size.
  bool next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    ++number_;
    return true;
  }
  std::size_t number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0, number_ = 0;
};

bool readInt(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole string has to be used, so '7x' fails although from_chars reads a 7 from it.
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool readHex(std::string_view s, std::uint64_t& out) {
  // Sixteen hexadecimal digits fill 64 bits exactly, so the value cannot overflow; toText() pads
  // with zeros to that width.
  if (s.size() != 16) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return ec == std::errc() && end == s.data() + s.size();
}

// "KEY VALUE" with the key expected.
bool field(Lines& lines, std::string_view key, std::string_view& value) {
  std::string_view line;
  if (!lines.next(line) || line.size() <= key.size() + 1 || line.substr(0, key.size()) != key || line[key.size()] != ' ') return false;
  value = line.substr(key.size() + 1);
  return true;
}

// Nine numbers separated by single spaces, every one finite.
bool readSample(std::string_view line, GhostSample& s) {
  float v[9];
  const char* p = line.data();
  const char* end = line.data() + line.size();
  for (int i = 0; i < 9; ++i) {
    if (i > 0) {
      if (p == end || *p != ' ') return false;
      ++p;
    }
    auto [next, ec] = std::from_chars(p, end, v[i]);
    // from_chars accepts 'inf' and 'nan' too; a nan would pass the range checks in parse(), since
    // comparisons with it are false.
    if (ec != std::errc() || !std::isfinite(v[i])) return false;
    p = next;
  }
  if (p != end) return false;
  s.seconds = v[0];
  s.position = {v[1], v[2], v[3]};
  s.rotation = ew::Quat(v[4], v[5], v[6], v[7]);
  s.left = v[8];
  return true;
}

}  // namespace

// Hashes the text made again from the loaded record, not the bytes of its file.
std::uint64_t recordHash(const RaceRecord& record) { return textHash(record.toText()); }

GhostPathHeader GhostPath::headerFor(const RaceRecord& record) {
  // The order is that of the struct's fields; course and record have the same type, so a swap
  // would still compile.
  return {record.header.build, record.header.course, recordHash(record), record.header.level, record.header.dragon};
}

void GhostPath::seal() {
  nearest_.resize(samples_.size());
  float least = kFar;
  // A running minimum: distances 10, 8, 9, 6 give 10, 8, 8, 6. It never rises, even where the
  // dragon flew away from the finish, which is what lets secondsAtLeft() use a binary search.
  for (std::size_t i = 0; i < samples_.size(); ++i) nearest_[i] = least = std::min(least, samples_[i].left);
}

std::optional<GhostPose> GhostPath::poseAt(float seconds, std::size_t& cursor) const {
  if (samples_.empty() || seconds < 0.f || seconds > samples_.back().seconds) return std::nullopt;
  // A cursor past the end or ahead of the time asked, as after a restart, begins again from the
  // first frame.
  if (cursor >= samples_.size() || samples_[cursor].seconds > seconds) cursor = 0;
  // Forward to the last frame at or before `seconds`: a frame or two in a race, a search after a jump.
  if (cursor + 8 < samples_.size() && samples_[cursor + 8].seconds <= seconds) {
    // This finds the first frame later than `seconds`, so the step back by one gives the last
    // frame not later.
    const auto it = std::upper_bound(samples_.begin() + std::ptrdiff_t(cursor), samples_.end(), seconds,
                                     [](float t, const GhostSample& s) { return t < s.seconds; });
    cursor = std::size_t(it - samples_.begin()) - 1;
  }
  while (cursor + 1 < samples_.size() && samples_[cursor + 1].seconds <= seconds) ++cursor;
  const GhostSample& a = samples_[cursor];
  // At the finish there is no later frame to blend with.
  if (cursor + 1 == samples_.size()) return GhostPose{a.position, a.rotation};
  const GhostSample& b = samples_[cursor + 1];
  const float span = b.seconds - a.seconds;
  // Frames at 1.00 s and 1.02 s asked for 1.015 s give f = 0.75.
  const float f = span > 0.f ? (seconds - a.seconds) / span : 0.f;
  return GhostPose{glm::mix(a.position, b.position, f), ew::lerp(a.rotation, b.rotation, f)};
}

std::optional<float> GhostPath::secondsAtLeft(float left) const {
  if (nearest_.empty() || nearest_.back() > left) return std::nullopt;
  // The first frame as near as that: nearest_ only falls.
  const auto it = std::lower_bound(nearest_.begin(), nearest_.end(), left, [](float have, float want) { return have > want; });
  const std::size_t i = std::size_t(it - nearest_.begin());
  if (i == 0) return samples_[0].seconds;
  // Between the frame before, still farther, and this one, as it really flew between them.
  const float before = samples_[i - 1].left, now = samples_[i].left;
  // With the distances 10, 8, 9, 6 and left = 7, the frame found is the fourth: before is 9, now
  // is 6 and f is 2/3. The raw distances are used here, as the running minimum would give 8 for
  // the third frame.
  const float f = before > now ? std::clamp((before - left) / (before - now), 0.f, 1.f) : 1.f;
  return samples_[i - 1].seconds + f * (samples_[i].seconds - samples_[i - 1].seconds);
}

std::string GhostPath::parse(std::string_view text, GhostPath& out) {
  if (text.size() > kMaxBytes) return "ghost path: larger than " + std::to_string(kMaxBytes) + " bytes";
  Lines lines(text);
  std::string_view line, v;
  if (!lines.next(line) || line != kMagic) return "ghost path: not an Emberwing ghost path (it must begin with '" + std::string(kMagic) + "')";
  GhostPath p;
  if (!field(lines, "build", v) || v.empty() || v.size() > 64) return lineError(lines.number(), "expected 'build ID'");
  p.header.build = std::string(v);
  if (!field(lines, "course", v) || !readHex(v, p.header.course)) return lineError(lines.number(), "expected 'course' and 16 hexadecimal digits");
  if (!field(lines, "record", v) || !readHex(v, p.header.record)) return lineError(lines.number(), "expected 'record' and 16 hexadecimal digits");
  int64_t level = 0, dragon = 0, count = 0;
  if (!field(lines, "level", v) || !readInt(v, 1, 3000, level)) return lineError(lines.number(), "expected 'level' and a level from 1 to 3000");
  if (!field(lines, "dragon", v) || !readInt(v, 1, 4, dragon)) return lineError(lines.number(), "expected 'dragon' and a dragon from 1 to 4");
  // The count is bounded before reserve() uses it, so a false claim cannot ask for more than
  // kMaxSamples entries.
  if (!field(lines, "samples", v) || !readInt(v, 1, int64_t(kMaxSamples), count))
    return lineError(lines.number(), "expected 'samples' and a count from 1 to " + std::to_string(kMaxSamples));
  p.header.level = int(level);
  p.header.dragon = int(dragon);
  p.samples_.reserve(std::size_t(count));
  for (int64_t i = 0; i < count; ++i) {
    GhostSample s;
    if (!lines.next(line)) return "ghost path: " + std::to_string(i) + " samples of the " + std::to_string(count) + " it claims";
    if (!readSample(line, s)) return lineError(lines.number(), "expected nine finite numbers");
    // Counting from 0 for the first sample turns a negative time away; equal times are allowed.
    const float prev = p.samples_.empty() ? 0.f : p.samples_.back().seconds;
    if (s.seconds < prev || s.seconds > float(RaceRecord::kMaxFrames)) return lineError(lines.number(), "the time goes back or is out of range");
    if (glm::any(glm::greaterThan(glm::abs(s.position), ew::Vec3(kFar))) || s.left < 0.f || s.left > kFar)
      return lineError(lines.number(), "a position or distance out of range");
    const float norm = glm::length(s.rotation);
    if (norm < 0.5f || norm > 1.5f) return lineError(lines.number(), "the rotation is not a unit quaternion");
    // The six decimals of the text can leave a length slightly off 1; dividing restores it for the
    // blending.
    s.rotation = s.rotation / norm;
    p.samples_.push_back(s);
  }
  if (lines.next(line) && !line.empty()) return lineError(lines.number(), "text after the last sample");
  p.seal();
  out = std::move(p);
  return "";
}

std::string GhostPath::load(const std::filesystem::path& file, GhostPath& out) {
  std::string text;
  switch (const ew::FileRead r = ew::readRegularFile(file, kMaxBytes, text)) {
    case ew::FileRead::Ok: return parse(text, out);
    case ew::FileRead::Missing: return "ghost path: none at " + file.string();
    case ew::FileRead::Unreadable: return "ghost path: cannot read " + file.string();
    default: return "ghost path: " + file.string() + " " + ew::describeFileRead(r, kMaxBytes);
  }
}

std::string GhostPath::toText() const {
  char line[256];
  std::string s = std::string(kMagic) + "\n";
  s += "build " + header.build + "\n";
  std::snprintf(line, sizeof line, "course %016llx\nrecord %016llx\n", static_cast<unsigned long long>(header.course),
                static_cast<unsigned long long>(header.record));
  s += line;
  s += "level " + std::to_string(header.level) + "\n";
  s += "dragon " + std::to_string(header.dragon) + "\n";
  s += "samples " + std::to_string(samples_.size()) + "\n";
  s.reserve(s.size() + samples_.size() * 90);
  for (const GhostSample& g : samples_) {
    // The order and the single spaces are what readSample() expects. Rounding keeps the order of
    // the times, so none goes back when read again.
    std::snprintf(line, sizeof line, "%.6f %.3f %.3f %.3f %.6f %.6f %.6f %.6f %.2f\n", double(g.seconds), double(g.position.x),
                  double(g.position.y), double(g.position.z), double(g.rotation.w), double(g.rotation.x), double(g.rotation.y),
                  double(g.rotation.z), double(g.left));
    s += line;
  }
  return s;
}

}  // namespace emberwing
