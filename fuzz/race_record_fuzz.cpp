// Fuzzes race records: any bytes parse or are refused with a message, a refusal leaves the
// record as it was, and a record that parses is written out and read back as the very same one.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "race/RaceRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  emberwing::RaceRecord record;
  const std::string error = emberwing::RaceRecord::parse(text, record);
  if (!error.empty()) {
    if (!record.input.events.empty() || record.header != emberwing::RaceHeader{} || error.rfind("race record", 0) != 0) std::abort();
    return 0;
  }
  const std::string written = record.toText();
  emberwing::RaceRecord again;
  if (!emberwing::RaceRecord::parse(written, again).empty()) std::abort();
  if (again.toText() != written || !(again.header == record.header)) std::abort();
  return 0;
}
