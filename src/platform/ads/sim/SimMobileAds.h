#pragma once
// The simulated mobile ads SDK. Loads take a seeded, random time and fill with the configured
// chance; their outcome and every event are delivered on the network's worker thread. One load
// at a time per ad: a load asked for while one is under way (or while the ad is on screen) is
// ignored, as the result of the first one will answer it.
#include <memory>
#include <mutex>
#include <string>

#include "platform/ads/MobileAds.h"

namespace emberwing::platform::ads {

class SimCore;
struct SimBannerState;

class SimMobileAds : public MobileAds {
 public:
  explicit SimMobileAds(std::shared_ptr<SimCore> core);
  ~SimMobileAds() override;

  std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
  std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
  RewardBasedVideoAd& rewardBasedVideo() override { return *rewarded_; }

 private:
  std::shared_ptr<SimCore> core_;
  std::shared_ptr<RewardBasedVideoAd> rewarded_;
};

// Where an ad is in its cycle. Shared by the interstitial and the rewarded video.
enum class SimAdState { Idle, Loading, Loaded, Showing };
const char* nameOf(SimAdState s);

}  // namespace emberwing::platform::ads
