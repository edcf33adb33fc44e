// Fuzzes the score service's reader of a posted race's header against the game's own reader:
// any bytes are accepted or refused with a message; what the service accepts is in range; and a
// record the game reads, with a time its frames can take, the service reads as the same claim.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "RunHeader.h"
#include "race/RaceRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  scores::RunClaim claim;
  const std::string error = scores::readRunClaim(text, claim);
  if (error.empty()) {
    if (claim.level < 1 || claim.level > 3000 || claim.dragon < 1 || claim.dragon > 4 || claim.fps < 1 ||
        claim.frames < 1 || claim.frames > scores::kMaxRunFrames || claim.timeMs < 1)
      std::abort();
  } else if (claim.level != 0 || claim.frames != 0) {
    std::abort();  // a refusal leaves the claim as it was
  }
  emberwing::RaceRecord record;
  if (!emberwing::RaceRecord::parse(text, record).empty()) return 0;
  const emberwing::RaceHeader& h = record.header;
  const bool timeFits = h.timeMs >= 1 && h.timeMs * 2 <= h.frames * 1000 / h.fps * 3 + 2000;
  if (timeFits && !error.empty()) std::abort();
  if (error.empty() && (claim.level != h.level || claim.dragon != h.dragon || claim.fps != h.fps ||
                        claim.frames != h.frames || claim.timeMs != h.timeMs))
    std::abort();
  return 0;
}
