#include "platform/ads/sim/SimAdNetworks.h"

#include "engine/log/Log.h"
#include "platform/ads/sim/SimCore.h"
#include "platform/ads/sim/SimMobileAds.h"
#include "platform/ads/sim/SimVideoAds.h"

namespace emberwing::platform::ads {

namespace {
// Long enough for any due event on a loaded machine, short enough that a stuck worker only costs a
// hitch; what is late then arrives in a later frame.
constexpr std::chrono::milliseconds kFrameSettle{250};
}  // namespace

SimAdNetworks::SimAdNetworks(ew::Engine& engine, SimConfig config)
    : engine_(engine),
      core_(std::make_shared<SimCore>(engine, config)),
      mobile_(std::make_unique<SimMobileAds>(core_)),
      video_(std::make_shared<SimVideoAds>(core_)) {
  engine_.addSystem(this);
}

SimAdNetworks::~SimAdNetworks() {
  core_->worker().stop();  // no event after this point
  core_->destroyLayer();
  engine_.removeSystem(this);
}

MobileAds& SimAdNetworks::mobile() { return *mobile_; }
VideoAds& SimAdNetworks::video() { return *video_; }
const SimConfig& SimAdNetworks::config() const { return core_->config(); }
size_t SimAdNetworks::queued() const { return core_->worker().queued(); }

bool SimAdNetworks::settle(std::chrono::milliseconds timeout) { return core_->worker().waitIdle(timeout); }

void SimAdNetworks::beginFrame() {
  core_->worker().advanceTo(engine_.time().unscaledTime);
  if (!settle(kFrameSettle)) ew::log("Simulated ads: the network thread is late; its events come in a later frame");
}

}  // namespace emberwing::platform::ads
