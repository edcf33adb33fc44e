#pragma once
// The ad slot manager: the one place the game's screens go for ads. It owns eight banner slots,
// the interstitial, the rewarded video and the calls into the video network, and it outlives scene
// loads (one registered instance; later copies destroy their own object).
//
// Threads: every operation runs on the main thread. The networks raise their events on threads of
// their own; the manager hands each one to the main thread (ew::Engine::post) and handles it there,
// in arrival order, so the handlers below never race the game or each other.
//
// With no ad networks installed (--ads off) every operation does nothing.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/VideoAds.h"

namespace ew {
class Engine;
}

namespace emberwing {

namespace platform::ads {
class AdNetworks;
}

// One banner slot: its view once created, and whether the last call was a show.
struct BannerSlot {
  std::shared_ptr<platform::ads::BannerView> view;
  bool shown = false;
  explicit operator bool() const { return bool(view); }
};

class AdsManager : public ew::Component {
 public:
  using AdEventArgs = platform::ads::AdEventArgs;
  using AdFailedToLoadEventArgs = platform::ads::AdFailedToLoadEventArgs;
  using Reward = platform::ads::Reward;
  using ShowResult = platform::ads::ShowResult;

  // The registered manager, or the first active one found in the loaded scenes (which is then
  // registered and kept across loads), or null: the caller then skips its ad calls.
  static AdsManager* Instance(ew::Engine& engine);

  void onCreate() override;

  // --- banner slots (a slot not created yet ignores show and hide)
  void initAdmobBannerTopLeft(const std::string& admobID);
  void initAdmobBannerTopRight(const std::string& admobID);
  void initAdmobBannerTopCentre(const std::string& admobID);
  void initAdmobBannerBottomLeft(const std::string& admobID);
  void initAdmobBannerBottomRight(const std::string& admobID);
  void initAdmobBannerBottomCentre(const std::string& admobID);
  void initAdmobBannerMedium(const std::string& admobID);
  void showBannerTopLeft();
  void showBannerTopRight();
  void showBannerTopCenter();
  void showBannerBottomLeft();
  void showBannerBottomRight();
  void showBannerBottomCenter();
  void showBannerMediums();
  void showBanner();  // the generic slot, which nothing creates
  void hideBannertopLeft();
  void hideBannertopRight();
  void hideBannertopCentre();
  void hideBannerbottomLeft();
  void hideBannerbottomRight();
  void hideBannerbottomCentre();
  void hideBannerMedium();
  void hideBanner();  // does nothing

  // --- interstitial
  void initAdmobInterstitial(const std::string& interstitialID);
  void requestInterstitial();
  void ShowInterstitail();  // now if loaded, else as soon as a load completes
  void showAdmob();         // now if loaded, else only starts a load
  void ShowAdmobVexa();     // the same as showAdmob; what the screens call
  void HideAdmobInterstitial();  // cancels a pending show-when-loaded
  void admobClosed(const AdEventArgs& args);
  void admobLoaded(const AdEventArgs& args);

  // --- video network
  void InitVexaadd(const std::string& _vexaid);
  void ShowVexaADS();
  void showVexa();
  void showVexaAdmob();  // the video if ready, else the interstitial

  // --- rewarded video
  void RequestRewardBasedVideo(const std::string& rewardedID);
  platform::ads::AdRequest createAdRequest() const;
  void ShowRewardBasedVideo();
  void showRewardedVexa();
  void ShowRewardedVexaADS();
  void HandleRewardBasedVideoLoaded(const AdEventArgs& args);
  void HandleRewardBasedVideoFailedToLoad(const AdFailedToLoadEventArgs& args);
  void HandleRewardBasedVideoOpened(const AdEventArgs& args);
  void HandleRewardBasedVideoStarted(const AdEventArgs& args);
  void HandleRewardBasedVideoRewarded(const Reward& args);
  void HandleRewardBasedVideoClosed(const AdEventArgs& args);
  void HandleShowResult(ShowResult result);  // the video network's result of ShowRewardedVexaADS

  // --- state (fields named as the screens and the state dump know them)
  std::shared_ptr<platform::ads::InterstitialAd> interstitial;
  bool showAdmobInsterstitial = false;  // show the interstitial at its next loaded event
  BannerSlot bannerViewtopLeft, bannerViewtopRight, bannerViewtopCentre;
  BannerSlot bannerViewbottomLeft, bannerViewbottomRight, bannerViewbottomCentre;
  BannerSlot bannerViewmedium;
  BannerSlot bannerView;  // the generic slot: never created
  platform::ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;
  std::string rewardedVideoID;

  int interstitialsShown() const { return interstitialsShown_; }
  int rewardedVideosShown() const { return rewardedShown_; }
  int vexaVideosShown() const { return vexaShown_; }
  // The last lines the handlers wrote to the log, oldest first.
  const std::deque<std::string>& lastLogs() const { return lastLogs_; }
  nlohmann::json dump() const;

  static constexpr size_t kLogsKept = 8;

 private:
  platform::ads::AdNetworks* networks() const;
  void createSlot(BannerSlot& slot, const std::string& id, platform::ads::AdSize size, platform::ads::AdPosition at);
  static void show(BannerSlot& slot);
  static void hide(BannerSlot& slot);
  void showInterstitialNow();
  void showVexaNow(bool withResult);
  void payArmedReward();
  void logAd(const std::string& text);
  // A network event handler that hands the call to `fn` on the main thread.
  template <class Arg>
  std::function<void(Arg)> onMain(void (AdsManager::*fn)(Arg));

  bool rewardHandlersAttached_ = false;
  std::function<void(ShowResult)> vexaResult_;  // made at the first rewarded show, then reused
  int interstitialsShown_ = 0;
  int rewardedShown_ = 0;
  int vexaShown_ = 0;
  std::deque<std::string> lastLogs_;

  static ew::Ref<AdsManager> _instance;
};

// The network calls the returned handler on its own thread; it only copies the arguments into a
// call for the main thread. A call for a manager that has ended by then is dropped.
template <class Arg>
inline std::function<void(Arg)> AdsManager::onMain(void (AdsManager::*fn)(Arg)) {
  ew::Engine* engine = &this->engine();
  const ew::Ref<ew::Component> self = ew::ref(static_cast<ew::Component&>(*this));
  return [engine, self, fn](Arg arg) {
    engine->post(self, [self, fn, copy = std::decay_t<Arg>(arg)] {
      if (auto* m = static_cast<AdsManager*>(self.get())) (m->*fn)(copy);
    });
  };
}

}  // namespace emberwing
