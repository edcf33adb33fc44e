/*
 * Maps the ad enums to string literals, which callers need not free.
 */
#include "platform/ads/MobileAds.h"
#include "platform/ads/VideoAds.h"

namespace emberwing::platform::ads {

const char* nameOf(AdSize s) { return s == AdSize::Banner ? "banner" : "medium rectangle"; }

const char* nameOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return "top";
    case AdPosition::Bottom: return "bottom";
    case AdPosition::TopLeft: return "top left";
    case AdPosition::TopRight: return "top right";
    case AdPosition::BottomLeft: return "bottom left";
    case AdPosition::BottomRight: return "bottom right";
  }
  // Reached only by a value outside the enum, since the switch covers each position.
  return "?";
}

const char* nameOf(ShowResult r) {
  switch (r) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
  }
  // An out-of-range result reads as a failure, so it cannot pass for a finished video.
  return "Failed";
}

}  // namespace emberwing::platform::ads
