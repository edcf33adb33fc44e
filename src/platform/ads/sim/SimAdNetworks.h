#pragma once
// Both simulated ad networks as one engine system: what desktop builds and tests run instead of
// the real SDKs. The networks' clock follows the engine's unscaled time; at the start of every
// frame the system lets the worker deliver everything that has come due (waiting at most a moment),
// so the same seed gives the same run, frame for frame.
//
// Construct it after the engine's Input and UiSystem, destroy it before the engine.
#include <chrono>
#include <memory>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/sim/SimConfig.h"

namespace emberwing::platform::ads {

class SimCore;
class SimMobileAds;
class SimVideoAds;

class SimAdNetworks : public AdNetworks {
 public:
  SimAdNetworks(ew::Engine& engine, SimConfig config);  // registers itself
  ~SimAdNetworks() override;
  SimAdNetworks(const SimAdNetworks&) = delete;
  SimAdNetworks& operator=(const SimAdNetworks&) = delete;
  static SimAdNetworks* of(ew::Engine& engine) { return engine.system<SimAdNetworks>(); }

  MobileAds& mobile() override;
  VideoAds& video() override;
  void beginFrame() override;

  const SimConfig& config() const;
  // Waits until the worker has delivered everything due on the networks' clock; false on timeout.
  bool settle(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
  size_t queued() const;  // events and loads still ahead

 private:
  ew::Engine& engine_;
  std::shared_ptr<SimCore> core_;
  std::unique_ptr<SimMobileAds> mobile_;
  std::shared_ptr<SimVideoAds> video_;
};

}  // namespace emberwing::platform::ads
