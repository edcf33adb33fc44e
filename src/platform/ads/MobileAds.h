#pragma once
// The mobile ads SDK as the game uses it: banner views at screen positions, interstitials and one
// shared rewarded-video object, all loaded with ad requests from a request builder.
//
// Threads: create, load, show and hide are called on the game's main thread. Events are raised on
// the network's own thread, at any time, also between frames (see AdEvent).
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"

namespace emberwing::platform::ads {

// Every request the game makes is a fresh, empty one.
struct AdRequest {};
class AdRequestBuilder {
 public:
  AdRequest Build() const { return AdRequest{}; }
};

// The SDK's two fixed sizes, in density-independent pixels.
enum class AdSize { Banner, MediumRectangle };
struct AdDimensions {
  int width, height;
};
constexpr AdDimensions dimensionsOf(AdSize s) {
  return s == AdSize::Banner ? AdDimensions{320, 50} : AdDimensions{300, 250};
}
const char* nameOf(AdSize s);

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
const char* nameOf(AdPosition p);

struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
  std::string Message;
};
struct Reward {
  std::string Type;
  double Amount = 0.0;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;

  AdEvent<AdEventArgs> OnAdLoaded;
  AdEvent<AdEventArgs> OnAdClosed;
};

// One object for the whole game; each load asks for a video of the given ad unit.
class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;

  AdEvent<AdEventArgs> OnAdLoaded;
  AdEvent<AdFailedToLoadEventArgs> OnAdFailedToLoad;
  AdEvent<AdEventArgs> OnAdOpening;
  AdEvent<AdEventArgs> OnAdStarted;
  AdEvent<Reward> OnAdRewarded;
  AdEvent<AdEventArgs> OnAdClosed;
};

class MobileAds {
 public:
  virtual ~MobileAds() = default;
  virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
  virtual RewardBasedVideoAd& rewardBasedVideo() = 0;
};

}  // namespace emberwing::platform::ads
