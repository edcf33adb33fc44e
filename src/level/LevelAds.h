#pragma once
// The level controller's calls into the ad slot manager: the banner slot shows and hides of its
// three layouts and the interstitial request. Every call goes through `LevelAds` (tests put a
// recorder in its place); with no manager in the run each call does nothing.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ew {
class Engine;
}

namespace emberwing {

// One show or hide of a banner slot, named after the manager's operation it calls.
enum class BannerCall : uint8_t {
  showBannerTopLeft,
  showBannerTopRight,
  showBannerMediums,
  showBannerBottomRight,
  showBannerBottomCenter,
  hideBannertopLeft,
  hideBannertopRight,
  hideBannertopCentre,
  hideBannerMedium,
  hideBannerbottomLeft,
  hideBannerbottomRight,
  hideBannerbottomCentre,
};
const char* bannerCallName(BannerCall c);

// The slots, for the record of what is shown.
enum class BannerSlotId : uint8_t { topLeft, topRight, topCentre, bottomLeft, bottomRight, bottomCentre, medium, kCount };
const char* bannerSlotName(BannerSlotId s);

// The three banner layouts of the gameplay scene, each a fixed sequence of calls.
enum class BannerLayout : uint8_t { InPlay, Help, Paused };
std::span<const BannerCall> bannerLayoutCalls(BannerLayout layout);

class LevelAds {
 public:
  virtual ~LevelAds() = default;
  // Forwards to the ad slot manager when there is one (none: nothing happens).
  virtual void banner(ew::Engine& engine, BannerCall call);
  virtual void ShowAdmobVexa(ew::Engine& engine);
};

// Applies a layout through `ads` and keeps `shown` (one flag per slot) in step with the calls.
void applyBannerLayout(ew::Engine& engine, LevelAds& ads, BannerLayout layout, std::array<bool, size_t(BannerSlotId::kCount)>& shown);

}  // namespace emberwing
