/*
 * Turns a banner layout into a fixed list of show and hide calls and sends them one by one to the
 * ad manager. Applying a layout looks up its list, passes each call through the LevelAds object it
 * is given, and notes the call's effect in the caller's flags. A new call needs an entry in the
 * effect, name and forwarding switches alike.
 */
#include "level/LevelAds.h"

#include "ads/AdsManager.h"

namespace emberwing {

namespace {

using enum BannerCall;

// Each of the three lists names all seven slots exactly once, so the flags after a layout do not
// depend on the layout before it. This one leaves only the bottom centre slot shown.
constexpr BannerCall kInPlay[] = {showBannerBottomCenter, hideBannerbottomLeft, hideBannerbottomRight, hideBannertopCentre,
                                  hideBannerMedium,       hideBannertopLeft,    hideBannertopRight};
// Differs from the in-play list only in its first call, so no slot is left shown.
constexpr BannerCall kHelp[] = {hideBannerbottomCentre, hideBannerbottomLeft, hideBannerbottomRight, hideBannertopCentre,
                                hideBannerMedium,       hideBannertopLeft,    hideBannertopRight};
// The same sequence as the start-up banner layout of the ad bootstrap.
constexpr BannerCall kPaused[] = {showBannerTopLeft,      showBannerTopRight,   showBannerMediums,  showBannerBottomRight,
                                  hideBannerbottomCentre, hideBannerbottomLeft, hideBannertopCentre};

// What one call does to the record: the slot it concerns and the flag that slot gets.
struct SlotEffect {
  BannerSlotId slot;
  bool shown;
};

// Pairs each call with its slot, as the spellings differ between the two enums: showBannerMediums
// and hideBannerMedium both concern the medium slot, with true and false.
constexpr SlotEffect effectOf(BannerCall c) {
  switch (c) {
    case showBannerTopLeft: return {BannerSlotId::topLeft, true};
    case showBannerTopRight: return {BannerSlotId::topRight, true};
    case showBannerMediums: return {BannerSlotId::medium, true};
    case showBannerBottomRight: return {BannerSlotId::bottomRight, true};
    case showBannerBottomCenter: return {BannerSlotId::bottomCentre, true};
    case hideBannertopLeft: return {BannerSlotId::topLeft, false};
    case hideBannertopRight: return {BannerSlotId::topRight, false};
    case hideBannertopCentre: return {BannerSlotId::topCentre, false};
    case hideBannerMedium: return {BannerSlotId::medium, false};
    case hideBannerbottomLeft: return {BannerSlotId::bottomLeft, false};
    case hideBannerbottomRight: return {BannerSlotId::bottomRight, false};
    case hideBannerbottomCentre: return {BannerSlotId::bottomCentre, false};
  }
  // Reached only by a value that is none of the twelve enumerators.
  return {BannerSlotId::topLeft, false};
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

const char* bannerSlotName(BannerSlotId s) {
  switch (s) {
    case BannerSlotId::topLeft: return "topLeft";
    case BannerSlotId::topRight: return "topRight";
    case BannerSlotId::topCentre: return "topCentre";
    case BannerSlotId::bottomLeft: return "bottomLeft";
    case BannerSlotId::bottomRight: return "bottomRight";
    case BannerSlotId::bottomCentre: return "bottomCentre";
    case BannerSlotId::medium: return "medium";
    // The count is not a slot, so it leaves the switch and gets the same "?" as an unknown value.
    case BannerSlotId::kCount: break;
  }
  return "?";
}

// The spans point at constant arrays that last for the whole run, so callers may keep them. An
// unknown layout gives an empty span, and applying it changes nothing.
std::span<const BannerCall> bannerLayoutCalls(BannerLayout layout) {
  switch (layout) {
    case BannerLayout::InPlay: return kInPlay;
    case BannerLayout::Help: return kHelp;
    case BannerLayout::Paused: return kPaused;
  }
  return {};
}

void LevelAds::banner(ew::Engine& engine, BannerCall c) {
  AdsManager* m = AdsManager::Instance(engine);
  if (!m) return;
  // Every case returns straight from the forwarded call, so none falls through into the next.
  switch (c) {
    case showBannerTopLeft: return m->showBannerTopLeft();
    case showBannerTopRight: return m->showBannerTopRight();
    case showBannerMediums: return m->showBannerMediums();
    case showBannerBottomRight: return m->showBannerBottomRight();
    case showBannerBottomCenter: return m->showBannerBottomCenter();
    case hideBannertopLeft: return m->hideBannertopLeft();
    case hideBannertopRight: return m->hideBannertopRight();
    case hideBannertopCentre: return m->hideBannertopCentre();
    case hideBannerMedium: return m->hideBannerMedium();
    case hideBannerbottomLeft: return m->hideBannerbottomLeft();
    case hideBannerbottomRight: return m->hideBannerbottomRight();
    case hideBannerbottomCentre: return m->hideBannerbottomCentre();
  }
}

void LevelAds::ShowAdmobVexa(ew::Engine& engine) {
  if (AdsManager* m = AdsManager::Instance(engine)) m->ShowAdmobVexa();
}

// The flags record the calls made, not what the manager did with them: with no manager they still
// change. After the paused layout, topLeft, topRight, medium and bottomRight are true and the
// other three false.
void applyBannerLayout(ew::Engine& engine, LevelAds& ads, BannerLayout layout, std::array<bool, size_t(BannerSlotId::kCount)>& shown) {
  for (BannerCall c : bannerLayoutCalls(layout)) {
    // Goes through the virtual method, so a replacement object receives the calls in list order.
    ads.banner(engine, c);
    const SlotEffect e = effectOf(c);
    shown[size_t(e.slot)] = e.shown;
  }
}

}  // namespace emberwing
