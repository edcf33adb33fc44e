/*
 * Carries out the game's banner, interstitial and plain video requests on the installed ad
 * networks. Creating an ad looks the networks up and quietly returns when there are none; later
 * calls work on the stored object if it exists. Interstitials run in a cycle: a load at init, a
 * show, then a closed event that loads the next. A show asked for too early raises
 * showAdmobInsterstitial, which admobLoaded acts on. The event handlers arrive through onMain, so
 * they share this state with the callers without a lock.
 */
#include "ads/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "platform/ads/AdNetworks.h"
#include "state/Prefs.h"

namespace emberwing {

using platform::ads::AdNetworks;
using platform::ads::AdPosition;
using platform::ads::AdSize;

// Shared by all copies of the component. Whenever get() gives null, the next Instance or onCreate
// call registers a manager again.
ew::Ref<AdsManager> AdsManager::_instance;

// --- lookup and lifetime -------------------------------------------------------------------------

AdsManager* AdsManager::Instance(ew::Engine& engine) {
  if (AdsManager* m = _instance.get()) return m;
  AdsManager* found = engine.findFirst<AdsManager>();
  if (!found) return nullptr;
  // Registers just as onCreate does. If onCreate runs on this manager afterwards, it finds itself
  // registered and does nothing.
  _instance = ew::ref(found);
  engine.keepAcrossLoads(found->object());
  return found;
}

void AdsManager::onCreate() {
  if (AdsManager* registered = _instance.get()) {
    // The comparison matters because Instance may already have registered this very object; only a
    // different copy destroys itself, together with its whole scene object.
    if (registered != this) engine().destroy(object());
    return;
  }
  _instance = ew::ref(this);
  engine().keepAcrossLoads(object());
}

AdNetworks* AdsManager::networks() const { return AdNetworks::of(engine()); }

void AdsManager::logAd(const std::string& text) {
  ew::log(text);
  // Added first and trimmed after, so the ninth line pushes out the oldest of the eight kept.
  lastLogs_.push_back(text);
  while (lastLogs_.size() > kLogsKept) lastLogs_.pop_front();
}

// --- banner slots --------------------------------------------------------------------------------

void AdsManager::createSlot(BannerSlot& slot, const std::string& id, AdSize size, AdPosition at) {
  AdNetworks* n = networks();
  if (!n) return;
  // A second init of the same slot replaces its view and marks it not shown, so the caller has to
  // show it again.
  slot.view = n->mobile().createBanner(id, size, at);
  slot.shown = false;
  if (slot.view) slot.view->LoadAd(createAdRequest());
}

void AdsManager::show(BannerSlot& slot) {
  if (!slot) return;
  slot.view->Show();
  slot.shown = true;
}

void AdsManager::hide(BannerSlot& slot) {
  if (!slot) return;
  slot.view->Hide();
  slot.shown = false;
}

void AdsManager::initAdmobBannerTopLeft(const std::string& id) { createSlot(bannerViewtopLeft, id, AdSize::Banner, AdPosition::TopLeft); }
void AdsManager::initAdmobBannerTopRight(const std::string& id) { createSlot(bannerViewtopRight, id, AdSize::Banner, AdPosition::TopRight); }
void AdsManager::initAdmobBannerTopCentre(const std::string& id) { createSlot(bannerViewtopCentre, id, AdSize::Banner, AdPosition::Top); }
void AdsManager::initAdmobBannerBottomLeft(const std::string& id) { createSlot(bannerViewbottomLeft, id, AdSize::Banner, AdPosition::BottomLeft); }
void AdsManager::initAdmobBannerBottomRight(const std::string& id) { createSlot(bannerViewbottomRight, id, AdSize::Banner, AdPosition::BottomRight); }
void AdsManager::initAdmobBannerBottomCentre(const std::string& id) { createSlot(bannerViewbottomCentre, id, AdSize::Banner, AdPosition::Bottom); }
// The only slot with the larger size; it takes the same BottomLeft position as the small
// bottom-left banner.
void AdsManager::initAdmobBannerMedium(const std::string& id) { createSlot(bannerViewmedium, id, AdSize::MediumRectangle, AdPosition::BottomLeft); }

void AdsManager::showBannerTopLeft() { show(bannerViewtopLeft); }
void AdsManager::showBannerTopRight() { show(bannerViewtopRight); }
void AdsManager::showBannerTopCenter() { show(bannerViewtopCentre); }
void AdsManager::showBannerBottomLeft() { show(bannerViewbottomLeft); }
void AdsManager::showBannerBottomRight() { show(bannerViewbottomRight); }
void AdsManager::showBannerBottomCenter() { show(bannerViewbottomCentre); }
void AdsManager::showBannerMediums() { show(bannerViewmedium); }
void AdsManager::showBanner() { show(bannerView); }

void AdsManager::hideBannertopLeft() { hide(bannerViewtopLeft); }
void AdsManager::hideBannertopRight() { hide(bannerViewtopRight); }
void AdsManager::hideBannertopCentre() { hide(bannerViewtopCentre); }
void AdsManager::hideBannerbottomLeft() { hide(bannerViewbottomLeft); }
void AdsManager::hideBannerbottomRight() { hide(bannerViewbottomRight); }
void AdsManager::hideBannerbottomCentre() { hide(bannerViewbottomCentre); }
void AdsManager::hideBannerMedium() { hide(bannerViewmedium); }
void AdsManager::hideBanner() {}

// --- interstitial --------------------------------------------------------------------------------

void AdsManager::initAdmobInterstitial(const std::string& interstitialID) {
  AdNetworks* n = networks();
  if (!n) return;
  interstitial = n->mobile().createInterstitial(interstitialID);
  // With no ad created, interstitial stays null, and the show and request calls below check for
  // that.
  if (!interstitial) return;
  interstitial->LoadAd(createAdRequest());
  interstitial->OnAdClosed += onMain(&AdsManager::admobClosed);
  interstitial->OnAdLoaded += onMain(&AdsManager::admobLoaded);
}

void AdsManager::requestInterstitial() {
  if (interstitial) interstitial->LoadAd(createAdRequest());
}

// Callers must have checked that interstitial exists and is loaded, as nothing is checked here.
// The counter counts calls to Show.
void AdsManager::showInterstitialNow() {
  interstitial->Show();
  ++interstitialsShown_;
}

void AdsManager::ShowInterstitail() {
  if (interstitial && interstitial->IsLoaded()) {
    showInterstitialNow();
    return;
  }
  // Raised before the load is requested, so the loaded event that follows finds it set.
  showAdmobInsterstitial = true;
  requestInterstitial();
}

// Unlike ShowInterstitail, this does not raise the flag, so an ad that finishes loading later
// waits for another call unless a show was already pending.
void AdsManager::showAdmob() {
  if (interstitial && interstitial->IsLoaded()) showInterstitialNow();
  else requestInterstitial();
}

void AdsManager::ShowAdmobVexa() { showAdmob(); }

void AdsManager::HideAdmobInterstitial() { showAdmobInsterstitial = false; }

void AdsManager::admobClosed(const AdEventArgs&) {
  logAd("interstitial closed.");
  // Loads the next interstitial as soon as one closes, so that a later show can find it ready.
  requestInterstitial();
}

void AdsManager::admobLoaded(const AdEventArgs&) {
  // Loads made only to have an ad ready, as at init or after a close, end here without a show.
  if (!showAdmobInsterstitial) return;
  showAdmobInsterstitial = false;  // lowered before the show: one loaded event, one interstitial
  // Checked again because the event was queued for the main thread, and another call may have
  // shown the ad in the meantime.
  if (interstitial && interstitial->IsLoaded()) showInterstitialNow();
}

// --- video network -------------------------------------------------------------------------------

void AdsManager::InitVexaadd(const std::string& _vexaid) {
  AdNetworks* n = networks();
  // Once the network is initialized, later calls do nothing and their id is ignored, so the
  // start-up scene can be entered again.
  if (n && !n->video().isInitialized()) n->video().initialize(_vexaid);
}

// Callers check isReady first. Only a show with a result passes HandleShowResult on, so a plain
// show can never pay a reward.
void AdsManager::showVexaNow(bool withResult) {
  AdNetworks* n = networks();
  if (!n) return;
  if (withResult) {
    if (!vexaResult_) vexaResult_ = onMain(&AdsManager::HandleShowResult);
    n->video().show(vexaResult_);
  } else {
    n->video().show();
  }
  ++vexaShown_;
}

void AdsManager::ShowVexaADS() {
  AdNetworks* n = networks();
  if (n && n->video().isReady()) showVexaNow(false);
}

void AdsManager::showVexa() { ShowVexaADS(); }

// When the video is not ready, the interstitial may appear later rather than now, because
// ShowInterstitail waits for a load to complete.
void AdsManager::showVexaAdmob() {
  AdNetworks* n = networks();
  if (n && n->video().isReady()) showVexaNow(false);
  else ShowInterstitail();
}

}  // namespace emberwing
