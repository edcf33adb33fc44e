#pragma once
// Where the game finds its two ad networks. A build installs one AdNetworks system (the simulated
// networks on desktop and in tests, real SDKs on a phone); with none installed the game shows no ads.
#include "engine/core/Engine.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/VideoAds.h"

namespace emberwing::platform::ads {

class AdNetworks : public ew::System {
 public:
  static AdNetworks* of(ew::Engine& engine) { return engine.system<AdNetworks>(); }
  ew::SystemPhase phase() const override { return ew::SystemPhase::Services; }
  virtual MobileAds& mobile() = 0;
  virtual VideoAds& video() = 0;
};

}  // namespace emberwing::platform::ads
