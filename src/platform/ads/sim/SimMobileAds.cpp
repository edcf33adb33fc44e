/*
 * Implements banners, interstitials and the rewarded video on top of the shared core. A load draws
 * its outcome at once and schedules its completion on the worker; a full-screen show opens an
 * overlay whose callbacks schedule the closing and reward events there too. Full-screen ads pass
 * through a mutex-guarded load cycle, because the main thread and the worker both change it, while
 * banners need only two atomic flags. Scheduled work holds weak pointers, so an ad that is gone by
 * then raises nothing.
 */
#include "platform/ads/sim/SimMobileAds.h"

#include "platform/ads/sim/SimAdLayer.h"
#include "platform/ads/sim/SimCore.h"

namespace emberwing::platform::ads {

const char* nameOf(SimAdState s) {
  switch (s) {
    case SimAdState::Idle: return "idle";
    case SimAdState::Loading: return "loading";
    case SimAdState::Loaded: return "loaded";
    case SimAdState::Showing: return "showing";
  }
  return "idle";
}

namespace {

constexpr char kNoFill[] = "No fill";

// The load cycle common to full-screen ads: Idle -> Loading -> Loaded (or back to Idle on a
// failed load) -> Showing -> Idle. A load's generation tells a late result from a current one.
class LoadCycle {
 public:
  // Starts a load unless one is under way or the ad is on screen; true when it started.
  bool begin(uint64_t& generation) {
    std::lock_guard lock(mutex_);
    // A loaded ad may be loaded again. It then counts as not loaded until the new result arrives,
    // and a failed result leaves it empty.
    if (state_ == SimAdState::Loading || state_ == SimAdState::Showing) return false;
    state_ = SimAdState::Loading;
    generation = ++generation_;
    return true;
  }
  // The worker's end of a load; false when the load is stale.
  bool finish(uint64_t generation, bool filled) {
    std::lock_guard lock(mutex_);
    if (generation != generation_ || state_ != SimAdState::Loading) return false;
    state_ = filled ? SimAdState::Loaded : SimAdState::Idle;
    return true;
  }
  // Testing and changing the state under one lock means a loaded ad can be shown once; a second
  // Show() finds Showing and does nothing.
  bool startShow() {
    std::lock_guard lock(mutex_);
    if (state_ != SimAdState::Loaded) return false;
    state_ = SimAdState::Showing;
    return true;
  }
  void closed() {
    std::lock_guard lock(mutex_);
    state_ = SimAdState::Idle;
  }
  SimAdState state() const {
    std::lock_guard lock(mutex_);
    return state_;
  }

 private:
  mutable std::mutex mutex_;
  SimAdState state_ = SimAdState::Idle;
  uint64_t generation_ = 0;
};

class SimBanner : public BannerView, public std::enable_shared_from_this<SimBanner> {
 public:
  SimBanner(std::shared_ptr<SimCore> core, std::shared_ptr<SimBannerState> state) : core_(std::move(core)), state_(std::move(state)) {}

  void LoadAd(const AdRequest&) override {
    // The outcome is rolled here on the calling thread, before the load time, so the order of
    // LoadAd calls decides the dice sequence and thread timing does not.
    const bool filled = core_->fills();
    std::weak_ptr<SimBannerState> state = state_;
    core_->worker().schedule(core_->loadTime(), [state, filled] {
      // Banners have no load cycle, so several loads may be under way at once, and one success is
      // enough: true then false stays true.
      if (auto s = state.lock()) s->loaded = s->loaded || filled;  // a failed reload keeps the old ad
    });
  }
  void Show() override { setHidden(false); }
  void Hide() override { setHidden(true); }

 private:
  void setHidden(bool hidden) {
    state_->hidden = hidden;
    // Syncs at once, so the change does not wait for the layer's next update. This touches scene
    // objects, so Show() and Hide() belong on the main thread.
    core_->layer().sync();
  }
  std::shared_ptr<SimCore> core_;
  std::shared_ptr<SimBannerState> state_;
};

class SimInterstitial : public InterstitialAd, public std::enable_shared_from_this<SimInterstitial> {
 public:
  explicit SimInterstitial(std::shared_ptr<SimCore> core) : core_(std::move(core)) {}

  void LoadAd(const AdRequest&) override {
    uint64_t generation = 0;
    if (!cycle_.begin(generation)) return;
    const bool filled = core_->fills();
    core_->worker().schedule(core_->loadTime(), [self = weak_from_this(), generation, filled] {
      auto s = self.lock();
      // finish() runs first, so a handler of OnAdLoaded already sees IsLoaded() return true. A
      // load without fill raises no event here; the caller can only tell from IsLoaded().
      if (s && s->cycle_.finish(generation, filled) && filled) s->OnAdLoaded.raise({});
    });
  }
  bool IsLoaded() const override { return cycle_.state() == SimAdState::Loaded; }
  void Show() override {
    if (!cycle_.startShow()) return;
    SimAdOverlay::Setup setup;
    setup.kind = SimAdOverlay::Kind::Interstitial;
    setup.closeAfter = core_->config().closeDelay;
    setup.onClosed = [self = weak_from_this()](bool) {
      auto s = self.lock();
      if (!s) return;
      // The cycle returns to Idle before OnAdClosed is scheduled, so a handler of that event can
      // start the next load straight away.
      s->cycle_.closed();
      // The overlay calls back on the main thread; a delay of 0 moves the event to the worker,
      // where the other ad events are raised.
      s->core_->worker().schedule(0.0, [self] {
        if (auto s2 = self.lock()) s2->OnAdClosed.raise({});
      });
    };
    core_->openOverlay(std::move(setup));
  }

 private:
  std::shared_ptr<SimCore> core_;
  LoadCycle cycle_;
};

class SimRewardedVideo : public RewardBasedVideoAd, public std::enable_shared_from_this<SimRewardedVideo> {
 public:
  explicit SimRewardedVideo(std::shared_ptr<SimCore> core) : core_(std::move(core)) {}

  void LoadAd(const AdRequest&, const std::string&) override {
    uint64_t generation = 0;
    if (!cycle_.begin(generation)) return;
    const bool filled = core_->fills();
    core_->worker().schedule(core_->loadTime(), [self = weak_from_this(), generation, filled] {
      auto s = self.lock();
      // A stale result raises neither event, so each accepted load reports exactly one of loaded
      // or failed.
      if (!s || !s->cycle_.finish(generation, filled)) return;
      if (filled) s->OnAdLoaded.raise({});
      else s->OnAdFailedToLoad.raise({kNoFill});
    });
  }
  bool IsLoaded() const override { return cycle_.state() == SimAdState::Loaded; }

  void Show() override {
    if (!cycle_.startShow()) return;
    // Decided once per show and copied into both callbacks, so a watched video is paid by exactly
    // one of them.
    const bool afterClose = core_->rewardAfterClose();
    raiseLater(&RewardBasedVideoAd::OnAdOpening);
    raiseLater(&RewardBasedVideoAd::OnAdStarted);
    SimAdOverlay::Setup setup;
    setup.kind = SimAdOverlay::Kind::RewardedVideo;
    setup.runSeconds = core_->config().videoSeconds;
    auto self = weak_from_this();
    setup.onWatched = [self, afterClose] {
      // In this order the reward is scheduled when the run ends, while the overlay may still be
      // open and waiting for its button.
      if (auto s = self.lock(); s && !afterClose) s->rewardLater();
    };
    setup.onClosed = [self, afterClose](bool watched) {
      auto s = self.lock();
      if (!s) return;
      s->cycle_.closed();
      s->raiseLater(&RewardBasedVideoAd::OnAdClosed);
      // A video closed before its run ended has watched false and pays nothing. A paid one
      // schedules OnAdClosed first and the reward after it.
      if (watched && afterClose) s->rewardLater();
    };
    core_->openOverlay(std::move(setup));
  }

 private:
  // Takes a pointer to the event member rather than a reference to the event, so the worker
  // reaches it only through the locked object and never through a dangling address.
  void raiseLater(AdEvent<AdEventArgs> RewardBasedVideoAd::*event) {
    core_->worker().schedule(0.0, [self = weak_from_this(), event] {
      if (auto s = self.lock()) ((*s).*event).raise({});
    });
  }
  void rewardLater() {
    core_->worker().schedule(0.0, [self = weak_from_this()] {
      if (auto s = self.lock()) s->OnAdRewarded.raise({"coins", 100.0});
    });
  }

  std::shared_ptr<SimCore> core_;
  LoadCycle cycle_;
};

}  // namespace

// The parameter is moved from by the time rewarded_ is built, so the video takes its core from the
// member.
SimMobileAds::SimMobileAds(std::shared_ptr<SimCore> core) : core_(std::move(core)), rewarded_(std::make_shared<SimRewardedVideo>(core_)) {}

SimMobileAds::~SimMobileAds() = default;

std::shared_ptr<BannerView> SimMobileAds::createBanner(const std::string& adUnitId, AdSize size, AdPosition position) {
  auto state = std::make_shared<SimBannerState>();
  state->size = size;
  state->position = position;
  // The placeholder and the view share one state: the view's loads and hides write it, and the
  // layer reads it. Nothing shows until LoadAd() succeeds.
  core_->layer().addBanner(state, adUnitId);
  return std::make_shared<SimBanner>(core_, std::move(state));
}

std::shared_ptr<InterstitialAd> SimMobileAds::createInterstitial(const std::string&) {
  // Each call gives a new ad with its own load cycle, so several interstitials can load side by
  // side.
  return std::make_shared<SimInterstitial>(core_);
}

}  // namespace emberwing::platform::ads
