#include "level/LevelAds.h"

namespace emberwing {

namespace {

using enum BannerCall;

constexpr BannerCall kInPlay[] = {showBannerBottomCenter, hideBannerbottomLeft, hideBannerbottomRight, hideBannertopCentre,
                                  hideBannerMedium,       hideBannertopLeft,    hideBannertopRight};
constexpr BannerCall kHelp[] = {hideBannerbottomCentre, hideBannerbottomLeft, hideBannerbottomRight, hideBannertopCentre,
                                hideBannerMedium,       hideBannertopLeft,    hideBannertopRight};
// The same sequence as the start-up banner layout of the ad bootstrap.
constexpr BannerCall kPaused[] = {showBannerTopLeft,      showBannerTopRight,   showBannerMediums,  showBannerBottomRight,
                                  hideBannerbottomCentre, hideBannerbottomLeft, hideBannertopCentre};

struct SlotEffect {
  BannerSlot slot;
  bool shown;
};

constexpr SlotEffect effectOf(BannerCall c) {
  switch (c) {
    case showBannerTopLeft: return {BannerSlot::topLeft, true};
    case showBannerTopRight: return {BannerSlot::topRight, true};
    case showBannerMediums: return {BannerSlot::medium, true};
    case showBannerBottomRight: return {BannerSlot::bottomRight, true};
    case showBannerBottomCenter: return {BannerSlot::bottomCentre, true};
    case hideBannertopLeft: return {BannerSlot::topLeft, false};
    case hideBannertopRight: return {BannerSlot::topRight, false};
    case hideBannertopCentre: return {BannerSlot::topCentre, false};
    case hideBannerMedium: return {BannerSlot::medium, false};
    case hideBannerbottomLeft: return {BannerSlot::bottomLeft, false};
    case hideBannerbottomRight: return {BannerSlot::bottomRight, false};
    case hideBannerbottomCentre: return {BannerSlot::bottomCentre, false};
  }
  return {BannerSlot::topLeft, false};
}

}  // namespace

const char* bannerCallName(BannerCall c) {
  switch (c) {
    case showBannerTopLeft: return "showBannerTopLeft";
    case showBannerTopRight: return "showBannerTopRight";
    case showBannerMediums: return "showBannerMediums";
    case showBannerBottomRight: return "showBannerBottomRight";
    case showBannerBottomCenter: return "showBannerBottomCenter";
    case hideBannertopLeft: return "hideBannertopLeft";
    case hideBannertopRight: return "hideBannertopRight";
    case hideBannertopCentre: return "hideBannertopCentre";
    case hideBannerMedium: return "hideBannerMedium";
    case hideBannerbottomLeft: return "hideBannerbottomLeft";
    case hideBannerbottomRight: return "hideBannerbottomRight";
    case hideBannerbottomCentre: return "hideBannerbottomCentre";
  }
  return "?";
}

const char* bannerSlotName(BannerSlot s) {
  switch (s) {
    case BannerSlot::topLeft: return "topLeft";
    case BannerSlot::topRight: return "topRight";
    case BannerSlot::topCentre: return "topCentre";
    case BannerSlot::bottomLeft: return "bottomLeft";
    case BannerSlot::bottomRight: return "bottomRight";
    case BannerSlot::bottomCentre: return "bottomCentre";
    case BannerSlot::medium: return "medium";
    case BannerSlot::kCount: break;
  }
  return "?";
}

std::span<const BannerCall> bannerLayoutCalls(BannerLayout layout) {
  switch (layout) {
    case BannerLayout::InPlay: return kInPlay;
    case BannerLayout::Help: return kHelp;
    case BannerLayout::Paused: return kPaused;
  }
  return {};
}

// The ad slot manager is not part of the game yet: as with no manager in the run, the calls are
// skipped. Once it is, each call reads AdsManager::Instance and forwards when there is one.
void LevelAds::banner(BannerCall) {}
void LevelAds::ShowAdmobVexa() {}

void applyBannerLayout(LevelAds& ads, BannerLayout layout, std::array<bool, size_t(BannerSlot::kCount)>& shown) {
  for (BannerCall c : bannerLayoutCalls(layout)) {
    ads.banner(c);
    const SlotEffect e = effectOf(c);
    shown[size_t(e.slot)] = e.shown;
  }
}

}  // namespace emberwing
