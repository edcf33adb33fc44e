#pragma once
// The level controller's calls into the ad slot manager: the banner slot shows and hides of its
// three layouts and the interstitial request. Every call goes through `LevelAds`, so the whole
// link to the manager sits in LevelAds.cpp; with no manager in the run each call does nothing.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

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
enum class BannerSlot : uint8_t { topLeft, topRight, topCentre, bottomLeft, bottomRight, bottomCentre, medium, kCount };
const char* bannerSlotName(BannerSlot s);

// The three banner layouts of the gameplay scene, each a fixed sequence of calls.
enum class BannerLayout : uint8_t { InPlay, Help, Paused };
std::span<const BannerCall> bannerLayoutCalls(BannerLayout layout);

class LevelAds {
 public:
  virtual ~LevelAds() = default;
  // Forwards to the ad slot manager when there is one (none: nothing happens).
  virtual void banner(BannerCall call);
  virtual void ShowAdmobVexa();
};

// Applies a layout through `ads` and keeps `shown` (one flag per slot) in step with the calls.
void applyBannerLayout(LevelAds& ads, BannerLayout layout, std::array<bool, size_t(BannerSlot::kCount)>& shown);

}  // namespace emberwing
