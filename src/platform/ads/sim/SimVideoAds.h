#pragma once
// The simulated video-ads SDK. After initialise it fetches its default placement (a seeded, random
// time; ready with the configured fill chance, otherwise it tries again a little later). A show
// plays a full-screen video with a countdown; closing before the end is a skip. Each show uses the
// placement up and starts the next fetch. Results arrive on the network's worker thread.
#include <atomic>
#include <memory>

#include "platform/ads/VideoAds.h"

namespace emberwing::platform::ads {

class SimCore;

class SimVideoAds : public VideoAds, public std::enable_shared_from_this<SimVideoAds> {
 public:
  explicit SimVideoAds(std::shared_ptr<SimCore> core) : core_(std::move(core)) {}

  bool isInitialized() const override { return initialized_; }
  void initialize(const std::string& gameId) override;
  bool isReady() const override { return ready_; }
  void show() override { show(nullptr); }
  void show(ResultCallback resultCallback) override;

 private:
  void fetch(double delay);
  void report(ResultCallback cb, ShowResult r, double delay);

  std::shared_ptr<SimCore> core_;
  std::atomic<bool> initialized_{false};
  std::atomic<bool> ready_{false};
  std::atomic<bool> fetching_{false};
};

}  // namespace emberwing::platform::ads
