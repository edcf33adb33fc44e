/*
 * Turns milliseconds into race time text, taking the sign off first so that the remainders are not
 * negative.
 */
#include "state/RaceTimeText.h"

#include <cstdio>
#include <cstdlib>

namespace emberwing {

std::string formatRaceTime(std::int64_t ms) {
  const char* sign = ms < 0 ? "-" : "";
  const std::int64_t a = std::llabs(ms);
  char text[32];
  // 62345 splits into 1, 62 % 60 = 2 and 345, giving "1:02.345"; minutes run on past 59.
  std::snprintf(text, sizeof text, "%s%lld:%02lld.%03lld", sign, static_cast<long long>(a / 60000),
                static_cast<long long>(a / 1000 % 60), static_cast<long long>(a % 1000));
  return text;
}

}  // namespace emberwing
