// Fuzzes the --ads settings of the simulated ad networks: parsing never crashes, a refused value
// leaves the settings as they were, and accepted settings are finite and in their ranges.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ads/sim/SimConfig.h"

using emberwing::platform::ads::SimConfig;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  SimConfig c;
  const SimConfig before = c;
  const std::string error = SimConfig::parse(text, c);
  if (!error.empty()) {
    if (error.find('\n') != std::string::npos && text.find('\n') == std::string::npos) std::abort();
    if (c.fill != before.fill || c.latency != before.latency || c.seed != before.seed || c.enabled != before.enabled) std::abort();
    return 0;
  }
  for (double v : {c.fill, c.latency, c.videoSeconds, c.closeDelay, c.autoClose, c.videoFail, c.density})
    if (!std::isfinite(v)) std::abort();
  if (c.fill < 0.0 || c.fill > 1.0 || c.videoFail < 0.0 || c.videoFail > 1.0 || c.latency < 0.0) std::abort();
  return 0;
}
