// The rewarded side of the ad slot manager: the mobile network's rewarded video with its six
// handlers, and the video network's rewarded show with its result. Both pay 100 coins while
// "rewardd" is armed; the handlers run on the main thread, so reading and clearing the marker
// cannot interleave with another payment.
#include "ads/AdsManager.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "platform/ads/AdNetworks.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

namespace {

constexpr int kArmed = 100;  // "rewardd" while a reward may be paid
constexpr int kRewardCoins = 100;

// A reward amount as the log shows it: the shortest decimal that reads back the same (10, 2.5).
std::string amountText(double amount) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, amount);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

platform::ads::AdRequest AdsManager::createAdRequest() const { return platform::ads::AdRequestBuilder().Build(); }

void AdsManager::RequestRewardBasedVideo(const std::string& rewardedID) {
  platform::ads::AdNetworks* n = networks();
  if (!n) return;
  rewardedVideoID = rewardedID;
  rewardBasedVideo = &n->mobile().rewardBasedVideo();
  if (!rewardHandlersAttached_) {
    rewardHandlersAttached_ = true;
    rewardBasedVideo->OnAdLoaded += onMain(&AdsManager::HandleRewardBasedVideoLoaded);
    rewardBasedVideo->OnAdFailedToLoad += onMain(&AdsManager::HandleRewardBasedVideoFailedToLoad);
    rewardBasedVideo->OnAdOpening += onMain(&AdsManager::HandleRewardBasedVideoOpened);
    rewardBasedVideo->OnAdStarted += onMain(&AdsManager::HandleRewardBasedVideoStarted);
    rewardBasedVideo->OnAdRewarded += onMain(&AdsManager::HandleRewardBasedVideoRewarded);
    rewardBasedVideo->OnAdClosed += onMain(&AdsManager::HandleRewardBasedVideoClosed);
  }
  rewardBasedVideo->LoadAd(createAdRequest(), rewardedID);
}

void AdsManager::ShowRewardBasedVideo() {
  if (!rewardBasedVideo) return;  // before the first request: no video and no ad unit id
  if (rewardBasedVideo->IsLoaded()) {
    rewardBasedVideo->Show();
    ++rewardedShown_;
    return;
  }
  RequestRewardBasedVideo(rewardedVideoID);
  logAd("Reward based video ad is not ready yet.");
}

void AdsManager::showRewardedVexa() {
  platform::ads::AdNetworks* n = networks();
  if (n && n->video().isReady()) ShowRewardedVexaADS();
}

void AdsManager::ShowRewardedVexaADS() {
  platform::ads::AdNetworks* n = networks();
  if (!n || !n->video().isReady()) {
    logAd("VexaAD Failed to Fetch");
    return;
  }
  showVexaNow(true);
}

void AdsManager::HandleRewardBasedVideoLoaded(const AdEventArgs&) { logAd("HandleRewardBasedVideoLoaded event received."); }

void AdsManager::HandleRewardBasedVideoFailedToLoad(const AdFailedToLoadEventArgs& args) {
  logAd("HandleRewardBasedVideoFailedToLoad event received with message: " + args.Message);
}

void AdsManager::HandleRewardBasedVideoOpened(const AdEventArgs&) { logAd("HandleRewardBasedVideoOpened event received"); }

void AdsManager::HandleRewardBasedVideoStarted(const AdEventArgs&) { logAd("HandleRewardBasedVideoStarted event received"); }

void AdsManager::HandleRewardBasedVideoRewarded(const Reward& args) {
  logAd("HandleRewardBasedVideoRewarded event received for " + amountText(args.Amount) + " " + args.Type);
  payArmedReward();
  // Saved after the payment, so a game that ends right after a reward keeps the coins.
  if (ew::PrefStore* prefs = engine().prefs()) prefs->save();
}

void AdsManager::HandleRewardBasedVideoClosed(const AdEventArgs&) {
  logAd("HandleRewardBasedVideoClosed event received");
  RequestRewardBasedVideo(rewardedVideoID);
}

void AdsManager::HandleShowResult(ShowResult result) {
  const std::string name = platform::ads::nameOf(result);
  logAd(name);
  if (result != ShowResult::Finished) {
    logAd("No award given. Result was :: " + name);
    return;
  }
  payArmedReward();
  if (ew::PrefStore* prefs = engine().prefs()) prefs->save();
  logAd("Watched full Video . Result was :: " + name);
  if (ew::Scene* scene = engine().activeScene()) engine().loadSceneAsync(scene->buildIndex());
}

// One arming pays once: the marker is read and cleared with nothing in between.
void AdsManager::payArmedReward() {
  if (prefInt(engine(), prefkey::rewardd) != kArmed) return;
  addPrefInt(engine(), prefkey::totalscore, kRewardCoins);
  setPrefInt(engine(), prefkey::rewardd, 0);
}

}  // namespace emberwing
