/*
 * Measures each frame from the end of the one before and keeps the first length and the longest
 * later one for the JSON dump.
 */
#include "app/StartupTimes.h"

#include <nlohmann/json.hpp>

namespace emberwing {

namespace {
double msBetween(StartupTimes::Clock::time_point a, StartupTimes::Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}
}  // namespace

void StartupTimes::frameDone(long long frame, Clock::time_point end) {
  const double lasted = msBetween(lastEnd_, end);
  lastEnd_ = end;
  if (frame == 1) firstMs_ = lasted;  // however long it took
  // Judged by its end: a frame running from 4.9 s to 5.2 s is not counted, however long.
  if (msBetween(launched_, end) > kWatchedSeconds * 1000.0) return;
  ++watched_;
  if (frame > 1 && lasted > longestMs_) {
    longestMs_ = lasted;
    longestFrame_ = frame;
  }
}

nlohmann::json StartupTimes::dump() const {
  return {{"firstFrameMs", firstMs_}, {"longestFrameMs", longestMs_}, {"longestFrame", longestFrame_}, {"framesInFirstSeconds", watched_}};
}

}  // namespace emberwing
