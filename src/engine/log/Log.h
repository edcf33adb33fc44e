#pragma once
// The engine's developer log: fixed lines of text, no levels and no formatting.
// Each line goes to stderr (unless turned off) and to the log file, when one is set.
// Every function here may be called from any thread.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ew {

// Writes `text` as one line (a newline is added) to stderr and to the log file, and records it
// in every live LogCapture. Lines from different threads never interleave.
void log(std::string_view text);

// Appends later lines to the file at `p`, creating its directories. If the file cannot be opened,
// or is a symlink or anything but a regular file, the log simply has no file. An empty path
// closes the current file.
void setLogFile(const std::filesystem::path& p);

// Turns the copy of each line on stderr on or off (on by default).
void setLogToStderr(bool on);

// While alive, records every logged line (for tests). Several captures may be alive at once;
// each records the lines logged during its own lifetime.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  // Whether some recorded line contains `text`.
  bool contains(std::string_view text) const;
  // How many recorded lines contain `text`.
  std::size_t count(std::string_view text) const;
  void clear();

 private:
  friend void log(std::string_view text);
  std::vector<std::string> lines_;  // guarded by the log's mutex
};

}  // namespace ew
