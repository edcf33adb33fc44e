#pragma once
// What the simulated ad objects share: the settings, the seeded dice, the worker thread and the
// screen layer that draws them. The dice and the worker may be used from any thread; the layer
// (scene objects) only on the main thread.
#include <memory>
#include <mutex>
#include <random>

#include "engine/core/Ref.h"
#include "platform/ads/sim/SimAdOverlay.h"
#include "platform/ads/sim/SimConfig.h"
#include "platform/ads/sim/SimWorker.h"

namespace ew {
class Engine;
class SceneObject;
}  // namespace ew

namespace emberwing::platform::ads {

class SimAdLayer;

class SimCore {
 public:
  SimCore(ew::Engine& engine, SimConfig config);

  const SimConfig& config() const { return config_; }
  SimWorker& worker() { return worker_; }
  const SimWorker& worker() const { return worker_; }

  bool fills();        // one load's outcome
  bool videoFails();   // one video-network show's outcome
  double loadTime();   // one load's duration in seconds
  bool rewardAfterClose();  // one rewarded video's event order

  // Main thread: the persistent canvas the ads are drawn on (made at first use).
  SimAdLayer& layer();
  SimAdOverlay& openOverlay(SimAdOverlay::Setup setup);
  void destroyLayer();

 private:
  double roll();

  ew::Engine& engine_;
  const SimConfig config_;
  SimWorker worker_;
  std::mutex diceMutex_;
  std::mt19937_64 dice_;
  ew::Ref<SimAdLayer> layer_;
};

}  // namespace emberwing::platform::ads
