/*
 * Sends each line to stderr, an optional file and the registered captures, all held in one
 * LogState behind one mutex. A capture adds its own pointer to that state when built and removes
 * it when destroyed, and its recorded lines are guarded by the same mutex. Code that holds the
 * mutex must not call log, because the mutex is not recursive.
 */
#include "engine/log/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <system_error>

namespace ew {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool toStderr = true;
  std::vector<LogCapture*> captures;
};

// Never destroyed, so objects torn down at exit may still log.
LogState& state() {
  static LogState* s = new LogState;
  return *s;
}

// Opens the log for appending. O_NOFOLLOW: a symlink planted at the log's name must not make the
// game append to some other file; only a regular file is written (never a FIFO, which would block).
std::FILE* openLogFile(const std::filesystem::path& p) {
  // With O_NONBLOCK, opening a FIFO that has no reader fails at once; one that has a reader opens
  // and is turned away by the S_ISREG test.
  int fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  std::FILE* f = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::fdopen(fd, "a") : nullptr;
  // Once fdopen succeeds the FILE owns the descriptor, so it is closed here only on failure.
  if (!f) ::close(fd);
  return f;
}

}  // namespace

void log(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text);
  line.push_back('\n');

  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.toStderr) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    // Flushed after each line, so a later crash does not lose it in the stdio buffer.
    std::fflush(stderr);
  }
  if (s.file) {
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fflush(s.file);
  }
  for (LogCapture* c : s.captures) c->lines_.emplace_back(text);
}

void setLogFile(const std::filesystem::path& p) {
  std::FILE* opened = nullptr;
  if (!p.empty()) {
    std::error_code ec;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // Opened before the lock is taken, so slow file system work does not hold up threads that are
    // logging.
    opened = openLogFile(p);
  }
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  // Null when opening failed: the old file is closed all the same.
  s.file = opened;
}

void setLogToStderr(bool on) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

LogCapture::LogCapture() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(state().mutex);
  return lines_;
}

// Takes no lock itself, since count locks the mutex and a second lock on the same thread would
// deadlock.
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

std::size_t LogCapture::count(std::string_view text) const {
  std::lock_guard lock(state().mutex);
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

void LogCapture::clear() {
  std::lock_guard lock(state().mutex);
  lines_.clear();
}

}  // namespace ew
