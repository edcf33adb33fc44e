/*
 * Draws the random outcomes of the simulated ads and keeps their screen layer. Random choices all
 * take their number from roll, so the seed and the order of calls together fix the results. The
 * layer is built on demand by layer or openOverlay, and again if asked for after destroyLayer.
 */
#include "platform/ads/sim/SimCore.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "platform/ads/sim/SimAdLayer.h"

namespace emberwing::platform::ads {

SimCore::SimCore(ew::Engine& engine, SimConfig config) : engine_(engine), config_(config), dice_(config.seed) {}

double SimCore::roll() {
  std::lock_guard lock(diceMutex_);
  return std::uniform_real_distribution<double>(0.0, 1.0)(dice_);
}

bool SimCore::fills() { return roll() < config_.fill; }
bool SimCore::videoFails() { return roll() < config_.videoFail; }
// The factor runs from 0.5 to 1.5: a latency of 0.8 gives 0.4 to 1.2 seconds.
double SimCore::loadTime() { return config_.latency * (0.5 + roll()); }

bool SimCore::rewardAfterClose() {
  switch (config_.order) {
    case RewardOrder::BeforeClose: return false;
    case RewardOrder::AfterClose: return true;
    // Only this setting uses up a number, which shifts every later roll.
    case RewardOrder::Random: return roll() < 0.5;
  }
  return false;
}

SimAdLayer& SimCore::layer() {
  if (SimAdLayer* l = layer_.get()) return *l;
  ew::SceneObject& o = engine_.persistentScene().create("AdLayer");
  o.add<ew::Canvas>().sortOrder = 1000;  // above every screen of the game
  SimAdLayer& l = o.add<SimAdLayer>();
  l.density = config_.density;
  l.house = config_.house;
  l.sync();
  layer_ = ew::ref(l);
  return l;
}

SimAdOverlay& SimCore::openOverlay(SimAdOverlay::Setup setup) {
  setup.autoClose = config_.autoClose;
  return SimAdOverlay::open(layer().object(), std::move(setup));
}

void SimCore::destroyLayer() {
  if (SimAdLayer* l = layer_.get()) engine_.destroy(l->object());
  layer_.reset();
}

}  // namespace emberwing::platform::ads
