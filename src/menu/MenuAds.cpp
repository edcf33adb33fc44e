#include "menu/MenuAds.h"

#include "ads/AdsManager.h"

// Each screen's banner layout as its fixed row of show and hide calls on the ad slot manager. With
// no manager in the run (ads off, or a test without the start-up scene) the calls are skipped.
namespace emberwing::menuads {

namespace {

Calls counts;  // main thread only

template <class Fn>
void withAds(ew::Engine& engine, int& counter, Fn&& fn) {
  ++counter;
  if (AdsManager* ads = AdsManager::Instance(engine)) fn(*ads);
}

}  // namespace

void startLayout(ew::Engine& engine) {
  withAds(engine, counts.startLayout, [](AdsManager& a) {
    a.showBannerTopLeft();
    a.showBannerTopRight();
    a.showBannerMediums();
    a.showBannerBottomRight();
    a.hideBannerbottomCentre();
    a.hideBannerbottomLeft();
    a.hideBannertopCentre();
  });
}

void levelPanelLayout(ew::Engine& engine) {
  withAds(engine, counts.levelPanelLayout, [](AdsManager& a) {
    a.showBannerTopLeft();
    a.showBannerTopRight();
    a.showBannerBottomRight();
    a.showBannerBottomLeft();
    a.hideBannerbottomCentre();
    a.hideBannertopCentre();
    a.hideBannerMedium();
  });
}

void dragonPanelLayout(ew::Engine& engine) {
  withAds(engine, counts.dragonPanelLayout, [](AdsManager& a) {
    a.hideBannerMedium();
    a.showBannerBottomLeft();
  });
}

void mainPanelLayout(ew::Engine& engine) {
  withAds(engine, counts.mainPanelLayout, [](AdsManager& a) {
    a.hideBannerbottomLeft();
    a.showBannerMediums();
  });
}

void levelStartLayout(ew::Engine& engine) {
  withAds(engine, counts.levelStartLayout, [](AdsManager& a) {
    a.showBannerMediums();
    a.hideBannerbottomLeft();
  });
}

void interstitial(ew::Engine& engine) {
  withAds(engine, counts.interstitial, [](AdsManager& a) { a.ShowAdmobVexa(); });
}

void rewardedVideo(ew::Engine& engine) {
  withAds(engine, counts.rewardedVideo, [](AdsManager& a) { a.ShowRewardBasedVideo(); });
}

const Calls& calls() { return counts; }
void reset() { counts = Calls{}; }

}  // namespace emberwing::menuads
