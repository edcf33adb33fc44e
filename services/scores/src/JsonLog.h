#pragma once
// The service's log: one JSON object per line on standard output, written whole (lines from
// request threads never interleave). Nothing secret is ever passed here: no tokens, no bodies.
#include <nlohmann/json.hpp>

namespace scores {

// Adds "ts" (UTC, ISO 8601 with milliseconds) and writes the line.
void logLine(nlohmann::json line);

}  // namespace scores
