#pragma once
// How the simulated ad networks behave, from the command line's --ads value: "off", or a list of
// key=value pairs separated by commas, e.g. "fill=0.8,latency=0.5,order=reward-after-close,seed=7".
//   fill=F        chance that a load (or a video placement fetch) succeeds, 0 to 1
//   latency=S     typical seconds a load takes (each load takes 0.5 to 1.5 times this)
//   order=O       when a rewarded video pays: reward-before-close, reward-after-close or random
//   seed=N        the seed of every random choice
//   video=S       seconds a rewarded or full video runs before it counts as watched
//   closedelay=S  seconds before an interstitial's close button appears
//   autoclose=S   overlays close by themselves S seconds after they may be closed (unattended runs)
//   vfail=F       chance that a video of the video network fails while it plays
//   density=D     screen pixels per ad pixel; 0 = from the screen (shorter side / 720: the ad
//                 sizes in pixels on a 1280 x 720 screen, like the game's own layout)
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ads/sim/HouseAd.h"

namespace emberwing::platform::ads {

enum class RewardOrder { BeforeClose, AfterClose, Random };

struct SimConfig {
  bool enabled = true;  // false: "off", no networks at all
  double fill = 0.9;
  double latency = 0.8;
  RewardOrder order = RewardOrder::BeforeClose;
  uint64_t seed = 1;
  double videoSeconds = 5.0;
  double closeDelay = 1.5;
  double autoClose = -1.0;  // below 0: never
  double videoFail = 0.0;
  double density = 0.0;
  // The promotions that fill the banner slots, in turn; none: labelled test placeholders. Set by
  // the game, not by --ads.
  std::vector<HouseAd> house;

  // Reads a --ads value into `out` (starting from the defaults). Returns "" or a one-line message
  // naming the bad part; `out` is then left unchanged.
  static std::string parse(const std::string& text, SimConfig& out);
};

}  // namespace emberwing::platform::ads
