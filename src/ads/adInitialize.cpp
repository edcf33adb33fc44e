/*
 * Sets up the game's ads when the start-up scene begins, and passes the screen's ad controls on to
 * AdsManager. The one-time part of onCreate sits behind a flag in gameState: it hands the
 * configured ids to the manager's init calls, then leaves the banner layout to a delayed call. No
 * pointer to the manager is kept between operations, so an operation that finds none does nothing.
 */
#include "ads/adInitialize.h"

#include "ads/AdsManager.h"
#include "engine/core/Engine.h"
#include "state/GameState.h"

namespace emberwing {

namespace {
constexpr float kLayoutDelay = 0.5f;  // seconds of game time before the start-up layout
}

void adInitialize::onCreate() {
  engine().setTimeScale(1.f);  // entering the start-up scene always leaves the game unpaused
  // The flag is in gameState and not in this component, so it outlasts the scene's objects. It is
  // cleared before the work starts, so the set-up is not tried again even if no manager was found.
  if (!gameState.adInitialize.initializeOnce) return;
  gameState.adInitialize.initializeOnce = false;
  createAdObjects();
  invoke(&adInitialize::showAdmobBanner, kLayoutDelay);
}

// Each step looks the manager up again, as any of them may be the first to find it.
void adInitialize::createAdObjects() {
  ew::Engine& e = engine();
  using Init = void (AdsManager::*)(const std::string&);
  // The order matters: gameHouseAds lists its promotions in the order the slots are made, medium
  // first. All seven banners share BannerId.
  const std::pair<Init, const std::string*> steps[] = {
      {&AdsManager::initAdmobBannerMedium, &BannerId},
      {&AdsManager::initAdmobBannerTopLeft, &BannerId},
      {&AdsManager::initAdmobBannerTopRight, &BannerId},
      {&AdsManager::initAdmobBannerBottomLeft, &BannerId},
      {&AdsManager::initAdmobBannerBottomRight, &BannerId},
      {&AdsManager::initAdmobBannerBottomCentre, &BannerId},
      {&AdsManager::initAdmobBannerTopCentre, &BannerId},
      {&AdsManager::initAdmobInterstitial, &InterstitialId},
      {&AdsManager::InitVexaadd, &vexaid},
      {&AdsManager::RequestRewardBasedVideo, &admobRewardedVideo},
  };
  for (auto& [init, id] : steps)
    if (AdsManager* m = AdsManager::Instance(e)) (m->*init)(*id);
}

void adInitialize::showAdmobBanner() {
  AdsManager* m = AdsManager::Instance(engine());
  if (!m) return;
  // Of the seven banners set up by createAdObjects, four are shown and the other three hidden.
  m->showBannerTopLeft();
  m->showBannerTopRight();
  m->showBannerMediums();
  m->showBannerBottomRight();
  m->hideBannerbottomCentre();
  m->hideBannerbottomLeft();
  m->hideBannertopCentre();
}

void adInitialize::hideAdmobBanner() {
  if (AdsManager* m = AdsManager::Instance(engine())) m->hideBanner();
}

void adInitialize::showAdmobInterstitial() {
  if (AdsManager* m = AdsManager::Instance(engine())) m->ShowInterstitail();
}

void adInitialize::hideInterstitial() {
  if (AdsManager* m = AdsManager::Instance(engine())) m->HideAdmobInterstitial();
}

void adInitialize::showVexaAD() {
  if (AdsManager* m = AdsManager::Instance(engine())) m->ShowVexaADS();
}

void adInitialize::requestAdmobRewarded() {
  if (AdsManager* m = AdsManager::Instance(engine())) m->RequestRewardBasedVideo(admobRewardedVideo);
}

void adInitialize::showAdmobRewarded() {
  if (AdsManager* m = AdsManager::Instance(engine())) m->ShowRewardBasedVideo();
}

}  // namespace emberwing
