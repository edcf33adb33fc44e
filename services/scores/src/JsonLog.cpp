/*
 * Stamps each log record with the UTC time and turns it into one line of text, which goes straight
 * to standard output or, while the calling thread has a batch open, into that batch's string. The
 * string belongs to one thread and needs no lock; the mutex is taken only for the write itself.
 */
#include "JsonLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

namespace scores {

namespace {

std::string utcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
  return buf;
}

std::mutex& outputMutex() {
  static std::mutex mutex;
  return mutex;
}

void writeOut(const std::string& text) {
  std::lock_guard lock(outputMutex());
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

thread_local std::string* tBatch = nullptr;  // the lines of this thread's LogBatch, when one lives

}  // namespace

void logLine(nlohmann::json line) {
  line["ts"] = utcNow();
  // Invalid UTF-8 in a value becomes the replacement character; the default handler would throw.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (tBatch) tBatch->append(text);
  else writeOut(text);
}

LogBatch::LogBatch() {
  // An inner batch leaves owner_ false, so its end writes nothing and the outer one keeps
  // collecting.
  if (tBatch) return;
  tBatch = new std::string;
  owner_ = true;
}

LogBatch::~LogBatch() {
  if (!owner_) return;
  std::unique_ptr<std::string> lines(tBatch);
  tBatch = nullptr;
  if (!lines->empty()) writeOut(*lines);
}

}  // namespace scores
