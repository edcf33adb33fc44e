// Fuzzes the command line: bytes split at NUL into arguments; parsing never crashes, and an
// accepted command line holds only values in their documented ranges.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Options.h"
#include "leaderboard/ScoresUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) args.emplace_back();
    else args.back() += char(data[i]);
  }
  const emberwing::ParseResult r = emberwing::parseOptions(args);
  if (!r.ok()) return 0;
  const emberwing::Options& o = r.options;
  if (o.fps < 1 || o.fps > 1000 || o.width < 64 || o.width > 8192 || o.height < 64 || o.height > 8192) std::abort();
  if (o.frames && *o.frames < 0) std::abort();
  if (o.screenshotEvery < 0 || o.screenshotEvery > 1000000) std::abort();
  // An accepted service address reaches the HTTP client as a lower-case scheme, a host and a port.
  if (!o.scoresUrl.empty()) {
    const std::string origin = emberwing::splitScoresUrl(o.scoresUrl).origin;
    if (origin.rfind("http://", 0) != 0 && origin.rfind("https://", 0) != 0) std::abort();
    if (origin.find_first_of("?#@ ") != std::string::npos) std::abort();
  }
  return 0;
}
