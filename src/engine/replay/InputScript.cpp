/*
 * Turns input scripts into lists of events and back. Reading goes from load to parse, which cuts
 * each line at '#', splits it into words, checks the frame number and hands the rest to
 * parseEvent. Writing goes from save through toText to format, which produces lines in the same
 * grammar. Both directions share the kEvents table for the event words. Errors travel as message
 * strings, where an empty one means success, and a failed parse or load leaves no events behind.
 */
#include "engine/replay/InputScript.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/io/RegularFile.h"
#include "engine/log/Log.h"

namespace ew {

namespace {

struct EventName {
  std::string_view word;
  InputEvent::Kind kind;
};
// Reading searches this table by word and writing by kind. A kind without an entry would be
// written as "?", which parse refuses as an unknown event.
constexpr EventName kEvents[] = {
    {"click", InputEvent::Kind::Click}, {"press", InputEvent::Kind::Press}, {"release", InputEvent::Kind::Release},
    {"axis", InputEvent::Kind::Axis},   {"hold", InputEvent::Kind::Hold},   {"unhold", InputEvent::Kind::Unhold},
    {"tap", InputEvent::Kind::Tap},     {"key", InputEvent::Kind::Key},     {"accel", InputEvent::Kind::Accel},
    {"touch", InputEvent::Kind::Touch}, {"text", InputEvent::Kind::Text}};

std::string_view wordOf(InputEvent::Kind k) {
  for (const EventName& e : kEvents)
    if (e.kind == k) return e.word;
  return "?";
}

// The words are views into `line`, so the text behind it must outlive them. The casts to unsigned
// char matter because std::isspace is undefined for negative values, which UTF-8 bytes can give.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t j = i;
    while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
    // Trailing blanks leave j equal to i, so no empty word is stored. A blank line gives an empty
    // list.
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// Joins the words in [from, to) with single spaces, so a run of blanks inside a name shrinks to
// one.
std::string join(const std::vector<std::string_view>& w, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to; ++i) {
    if (!s.empty()) s += ' ';
    s += w[i];
  }
  return s;
}

// The whole word must be a number: "1.5x" stops before the x and fails. from_chars also accepts
// "inf" and "nan", which the isfinite test turns away.
bool readFloat(std::string_view w, float& out) {
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  return ec == std::errc() && end == w.data() + w.size() && std::isfinite(out);
}

// Refuses trailing characters, values too large for int64_t and negative frames.
bool readFrame(std::string_view w, int64_t& out) {
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  return ec == std::errc() && end == w.data() + w.size() && out >= 0;
}

// Typed text is written with '%', spaces, '#' and control characters as %XX, so any text survives
// a recording and its replay; hand-written text may use plain words.
std::string escapeText(std::string_view t) {
  std::string out;
  for (char c : t) {
    const auto u = static_cast<unsigned char>(c);
    // '%' has to be escaped because it starts an escape, '#' because parse would cut the line
    // there, and blanks because splitting and joining would merge them. Bytes from 0x80 up pass
    // unchanged, which keeps UTF-8 intact.
    if (u <= ' ' || c == '%' || c == '#' || u == 0x7F) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", unsigned(u));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// Reverses escapeText: "a%20b" becomes "a b". On failure `out` keeps what was decoded so far, so
// callers must look at the result first.
bool unescapeText(std::string_view t, std::string& out) {
  out.clear();
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '%') {
      out += t[i];
      continue;
    }
    unsigned v = 0;
    // Both digits must exist. For "%4" the size is 2 and i is 0, so 2 >= 2 fails before anything
    // past the end is read.
    if (i + 2 >= t.size()) return false;
    auto [end, ec] = std::from_chars(t.data() + i + 1, t.data() + i + 3, v, 16);
    // from_chars stops at the first character that is not a hex digit, so "%4g" ends one short and
    // is refused.
    if (ec != std::errc() || end != t.data() + i + 3) return false;
    out += char(v);
    i += 2;
  }
  return true;
}

std::string quoted(std::string_view w) { return "'" + std::string(w) + "'"; }

// Fills `e` from the words after the frame; returns "" or what is wrong.
std::string parseEvent(const std::vector<std::string_view>& w, InputEvent& e) {
  const EventName* ev = nullptr;
  for (const EventName& n : kEvents)
    if (n.word == w[1]) ev = &n;
  if (!ev) return "unknown event " + quoted(w[1]);
  e.kind = ev->kind;
  // parse has already made sure there are at least two words, so this subtraction cannot wrap
  // around.
  const size_t args = w.size() - 2;
  // Demands exactly `count` numbers and stores them in value.x, y and z in order.
  auto numbers = [&](size_t count) -> std::string {
    if (args < count) return "missing argument for " + quoted(w[1]);
    if (args > count) return "too many arguments for " + quoted(w[1]);
    for (size_t i = 0; i < count; ++i)
      if (!readFloat(w[2 + i], e.value[int(i)])) return "bad number " + quoted(w[2 + i]);
    return {};
  };
  switch (e.kind) {
    case InputEvent::Kind::Accel: return numbers(3);
    case InputEvent::Kind::Touch: return numbers(2);
    case InputEvent::Kind::Key: {
      if (args < 1) return "missing argument for 'key'";
      if (args > 1) return "too many arguments for 'key'";
      auto k = keyFromName(w[2]);
      if (!k) return "unknown key " + quoted(w[2]);
      e.key = *k;
      return {};
    }
    case InputEvent::Kind::Text:
      if (args < 1) return "missing argument for 'text'";
      if (!unescapeText(join(w, 2, w.size()), e.name)) return "bad %-escape in 'text'";
      return {};
    // The last word is the value and those between are the name. "40 axis Left Stick 0.5" has five
    // words, so join takes words 2 and 3 and gives "Left Stick". Two arguments are the minimum,
    // which leaves at least one word for the name.
    case InputEvent::Kind::Axis:
      if (args < 2) return "missing argument for 'axis'";
      if (!readFloat(w.back(), e.value.x)) return "bad number " + quoted(w.back());
      e.name = join(w, 2, w.size() - 1);
      return {};
    default:
      if (args < 1) return "missing argument for " + quoted(w[1]);
      e.name = join(w, 2, w.size());
      return {};
  }
}

// Nine significant digits are enough to get the same float back when the text is read.
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  return buf;
}

}  // namespace

// Events collect in a local script that is moved to `out` only after the last line passes, so an
// error midway never hands over half a script.
std::string InputScript::parse(std::string_view text, InputScript& out) {
  out.events.clear();
  InputScript script;
  int lineNo = 0;
  int64_t lastFrame = 0;
  size_t start = 0;
  // `start` may equal the size, which gives one last empty line that is skipped. After the last
  // line it is size + 1 and the loop ends, so empty text takes one pass.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Blank and comment lines count too, so the number in a message matches what an editor shows.
    ++lineNo;
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> words = splitWords(line);
    if (words.empty()) continue;
    const std::string where = "input script line " + std::to_string(lineNo) + ": ";
    InputEvent e;
    e.line = lineNo;
    if (!readFrame(words[0], e.frame)) return where + "bad frame number " + quoted(words[0]);
    if (words.size() < 2) return where + "missing event after the frame number";
    // Equal frames are allowed and keep their order in the file. The player walks the list front
    // to back and relies on frames that never decrease.
    if (e.frame < lastFrame)
      return where + "frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame);
    if (std::string err = parseEvent(words, e); !err.empty()) return where + err;
    lastFrame = e.frame;
    script.events.push_back(std::move(e));
  }
  out = std::move(script);
  return {};
}

// Clears `out` before reading, so a file that cannot be read leaves no old events in it.
std::string InputScript::load(const std::filesystem::path& file, InputScript& out) {
  out.events.clear();
  std::string text;
  switch (const FileRead r = readRegularFile(file, kMaxBytes, text)) {
    case FileRead::Ok: return parse(text, out);
    case FileRead::Missing:
    case FileRead::Unreadable: return "input script: cannot read " + file.string();
    default: return "input script: " + file.string() + " " + describeFileRead(r, kMaxBytes);
  }
}

// Only typed text is escaped; names are written as they are.
std::string InputScript::format(const InputEvent& e) {
  std::string s = std::to_string(e.frame) + " " + std::string(wordOf(e.kind));
  switch (e.kind) {
    case InputEvent::Kind::Axis: return s + " " + e.name + " " + number(e.value.x);
    case InputEvent::Kind::Key: return s + " " + std::string(keyName(e.key));
    case InputEvent::Kind::Accel: return s + " " + number(e.value.x) + " " + number(e.value.y) + " " + number(e.value.z);
    case InputEvent::Kind::Touch: return s + " " + number(e.value.x) + " " + number(e.value.y);
    case InputEvent::Kind::Text: return s + " " + escapeText(e.name);
    default: return s + " " + e.name;
  }
}

std::string InputScript::toText() const {
  // The header starts with '#', so parse skips it when the recording is read back.
  std::string s = "# Emberwing input recording: FRAME EVENT ARGS\n";
  for (const InputEvent& e : events) s += format(e) + "\n";
  return s;
}

bool InputScript::save(const std::filesystem::path& file) const {
  // The check comes before the stream is opened, because opening with trunc already empties the
  // target.
  if (!mayWriteFileAt(file)) {
    log("Input recording was not written: its path is not a regular file");
    return false;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << toText();
  // Closing flushes the buffer, so a write that fails only at that point still shows in the test
  // below.
  out.close();
  if (!out) {
    log("Input recording could not be written");
    return false;
  }
  return true;
}

}  // namespace ew
