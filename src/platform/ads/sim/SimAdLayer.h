#pragma once
// The screen layer of the simulated networks: a canvas above the game's that survives scene loads.
// Its scale is the screen's density (one ad pixel is `density` screen pixels; by default the shorter
// side / 720, so the ads keep their share of the screen as the game's layout does). Banners show,
// while their ad is loaded and not hidden, one of the house ads in turn (marked "AD"), or labelled
// placeholders when there are none; the layer syncs them once per frame, because loads finish on
// the network's thread.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/sim/HouseAd.h"

namespace emberwing::platform::ads {

// A banner's state, shared by the banner view and its placeholder on screen.
struct SimBannerState {
  AdSize size = AdSize::Banner;
  AdPosition position = AdPosition::TopLeft;
  std::atomic<bool> loaded{false};
  std::atomic<bool> hidden{false};
  bool visible() const { return loaded && !hidden; }
};

class SimAdLayer : public ew::Component {
 public:
  double density = 0.0;  // 0: the shorter side of the screen / 720
  std::vector<HouseAd> house;

  void update() override;
  // Main thread. Adds the placeholder of one banner (hidden until the banner is visible).
  void addBanner(std::shared_ptr<SimBannerState> banner, const std::string& adUnitId);
  void sync();  // placeholders and scale to the current state
  float scale() const;

 private:
  struct Placeholder {
    std::shared_ptr<SimBannerState> state;
    ew::SceneObject* object;
  };
  void drawPlaceholder(ew::SceneObject& o, AdSize size, const std::string& adUnitId) const;
  void drawHouseAd(ew::SceneObject& o, AdSize size, const HouseAd& ad) const;
  std::vector<Placeholder> banners_;
};

}  // namespace emberwing::platform::ads
