#pragma once
// The service's log: one JSON object per line on standard output, written whole (lines from
// request threads never interleave). Nothing secret is ever passed here: no tokens, no bodies.
#include <nlohmann/json.hpp>

namespace scores {

// Adds "ts" (UTC, ISO 8601 with milliseconds) and writes the line.
void logLine(nlohmann::json line);

// While one lives, the lines its thread logs are held and written together when it ends: the
// answers to one commit's posts log in one write, not one each on the way of the next answer.
// One inside another adds nothing.
class LogBatch {
 public:
  LogBatch();
  ~LogBatch();
  LogBatch(const LogBatch&) = delete;
  LogBatch& operator=(const LogBatch&) = delete;

 private:
  bool owner_ = false;
};

}  // namespace scores
