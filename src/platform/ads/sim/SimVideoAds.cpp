/*
 * Carries one placement through fetch, ready and show. Three atomic flags hold its state, because
 * callers and the worker thread both touch them. Scheduled fetches and the overlay's callback keep
 * only a weak reference, so the object must be owned by a shared_ptr, and a fetch that comes due
 * after its end does nothing.
 */
#include "platform/ads/sim/SimVideoAds.h"

#include "platform/ads/sim/SimCore.h"

namespace emberwing::platform::ads {

void SimVideoAds::initialize(const std::string&) {
  if (initialized_.exchange(true)) return;
  fetch(core_->loadTime());
}

void SimVideoAds::fetch(double delay) {
  if (fetching_.exchange(true)) return;
  const bool filled = core_->fills();
  core_->worker().schedule(delay, [self = weak_from_this(), filled] {
    auto s = self.lock();
    if (!s) return;
    // Lowered before the retry below, since a fetch made with the flag still up would return at
    // once and end the retries.
    s->fetching_ = false;
    if (filled) s->ready_ = true;
    else s->fetch(s->core_->loadTime() + 5.0);  // no fill: ask again a while later
  });
}

void SimVideoAds::report(ResultCallback cb, ShowResult r, double delay) {
  if (!cb) return;
  core_->worker().schedule(delay, [cb = std::move(cb), r] { cb(r); });
}

void SimVideoAds::show(ResultCallback resultCallback) {
  // Taking the flag and clearing it is one step, so two shows cannot use up the same fetched
  // video.
  if (!ready_.exchange(false)) {
    report(std::move(resultCallback), ShowResult::Failed, 0.0);
    return;
  }
  if (core_->videoFails()) {  // the video breaks off before it is shown
    report(std::move(resultCallback), ShowResult::Failed, core_->loadTime());
    fetch(core_->loadTime());
    return;
  }
  SimAdOverlay::Setup setup;
  setup.kind = SimAdOverlay::Kind::Video;
  setup.runSeconds = core_->config().videoSeconds;
  setup.onClosed = [self = weak_from_this(), cb = std::move(resultCallback)](bool watched) {
    auto s = self.lock();
    if (!s) return;
    s->report(cb, watched ? ShowResult::Finished : ShowResult::Skipped, 0.0);
    s->fetch(s->core_->loadTime());
  };
  core_->openOverlay(std::move(setup));
}

}  // namespace emberwing::platform::ads
