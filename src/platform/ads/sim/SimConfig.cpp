/*
 * Turns the --ads text into a SimConfig. parse deals with "off" and the empty text itself, then
 * cuts the rest at commas and hands each key and value to apply, which picks the field, its range
 * and its error text. The work is done on a local copy that starts from the defaults, so the
 * caller's struct is written only once the whole text has been accepted.
 */
#include "platform/ads/sim/SimConfig.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace emberwing::platform::ads {

namespace {

// The whole string must be the number: "0.5s", " 1" and "" all fail. NaN compares false with both
// bounds, hence the isfinite test.
bool toDouble(const std::string& s, double lo, double hi, double& out) {
  double v = 0.0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

// from_chars takes no minus sign for an unsigned type and reports overflow, so "-1" is refused
// rather than wrapped.
bool toSeed(const std::string& s, uint64_t& out) {
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return false;
  out = v;
  return true;
}

// One key=value pair into `c`; "" or what is wrong with it.
std::string apply(const std::string& key, const std::string& value, SimConfig& c) {
  auto number = [&](double lo, double hi, double& field, const char* what) -> std::string {
    if (toDouble(value, lo, hi, field)) return "";
    std::ostringstream m;
    m << "--ads " << key << " needs " << what << " from " << lo << " to " << hi << ", not '" << value << "'";
    return m.str();
  };
  if (key == "fill") return number(0.0, 1.0, c.fill, "a chance");
  if (key == "latency") return number(0.0, 60.0, c.latency, "seconds");
  if (key == "video") return number(0.0, 600.0, c.videoSeconds, "seconds");
  if (key == "closedelay") return number(0.0, 60.0, c.closeDelay, "seconds");
  // The range starts at 0, so the default of -1 (never) is kept only by leaving the key out.
  if (key == "autoclose") return number(0.0, 600.0, c.autoClose, "seconds");
  if (key == "vfail") return number(0.0, 1.0, c.videoFail, "a chance");
  if (key == "density") return number(0.0, 8.0, c.density, "a scale");
  if (key == "seed") return toSeed(value, c.seed) ? "" : "--ads seed needs a whole number from 0 to 18446744073709551615, not '" + value + "'";
  if (key == "order") {
    if (value == "reward-before-close") c.order = RewardOrder::BeforeClose;
    else if (value == "reward-after-close") c.order = RewardOrder::AfterClose;
    else if (value == "random") c.order = RewardOrder::Random;
    else return "--ads order needs reward-before-close, reward-after-close or random, not '" + value + "'";
    return "";
  }
  return "--ads: unknown setting '" + key + "' (fill, latency, order, seed, video, closedelay, autoclose, vfail, density)";
}

}  // namespace

std::string SimConfig::parse(const std::string& text, SimConfig& out) {
  SimConfig c;
  if (text == "off") {
    c.enabled = false;
    out = c;
    return "";
  }
  if (text.empty()) return "--ads needs 'off' or settings such as fill=0.8,latency=0.5";
  size_t start = 0;
  // With <=, a trailing comma leads to one more pass with an empty item, which is reported as an
  // error.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const size_t eq = item.find('=');
    if (eq == std::string::npos || eq == 0) return "--ads: '" + item + "' is not a key=value setting";
    // A repeated key overwrites the earlier value: "fill=1,fill=0" ends at 0.
    if (std::string err = apply(item.substr(0, eq), item.substr(eq + 1), c); !err.empty()) return err;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  out = c;
  return "";
}

}  // namespace emberwing::platform::ads
