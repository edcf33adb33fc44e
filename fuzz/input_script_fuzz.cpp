// Fuzzes input scripts: any text parses or names its bad line, and a script that parses is
// written out and read back as the very same events.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/replay/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ew::InputScript script;
  const std::string error = ew::InputScript::parse(text, script);
  if (!error.empty()) {
    if (!script.events.empty() || error.rfind("input script line ", 0) != 0) std::abort();
    return 0;
  }
  const std::string written = script.toText();
  ew::InputScript again;
  if (!ew::InputScript::parse(written, again).empty()) std::abort();
  if (again.toText() != written || again.events.size() != script.events.size()) std::abort();
  return 0;
}
