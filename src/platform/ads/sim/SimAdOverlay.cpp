/*
 * Builds and runs one full-screen ad. open() assembles the panel, texts and button, then update()
 * adds up time, marks a video as watched when its run ends, and closes the ad itself if the setup
 * asks for it. The button and the automatic close both end in close(), which removes the overlay
 * and reports once whether the video was watched. refresh() derives the button and countdown from
 * that state.
 */
#include "platform/ads/sim/SimAdOverlay.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace emberwing::platform::ads {

namespace {

const char* captionOf(SimAdOverlay::Kind k) {
  switch (k) {
    case SimAdOverlay::Kind::Interstitial: return "TEST AD\nInterstitial";
    case SimAdOverlay::Kind::RewardedVideo: return "TEST AD\nRewarded video";
    case SimAdOverlay::Kind::Video: return "TEST AD\nVideo";
  }
  return "TEST AD";
}

const char* buttonNameOf(SimAdOverlay::Kind k) {
  switch (k) {
    case SimAdOverlay::Kind::Interstitial: return kInterstitialCloseButton;
    case SimAdOverlay::Kind::RewardedVideo: return kRewardedCloseButton;
    case SimAdOverlay::Kind::Video: return kVideoCloseButton;
  }
  return kInterstitialCloseButton;
}

}  // namespace

SimAdOverlay& SimAdOverlay::open(ew::SceneObject& layer, Setup setup) {
  ew::SceneObject& root = layer.addChild(setup.kind == Kind::Interstitial ? "AdInterstitial"
                                         : setup.kind == Kind::RewardedVideo ? "AdRewardedVideo" : "AdVideo");
  auto& panel = root.add<ew::Image>();
  panel.stretch();
  panel.color = {0.06f, 0.07f, 0.12f, 0.96f};
  panel.blocksPointer = true;  // the game beneath cannot be touched while an ad is up

  auto& caption = root.addChild("AdCaption").add<ew::Text>();
  caption.text = captionOf(setup.kind);
  caption.fontSize = 56.f;
  caption.bold = true;
  caption.color = {1.f, 0.85f, 0.35f, 1.f};
  caption.stretch();

  auto& countdown = root.addChild("AdCountdown").add<ew::Text>();
  countdown.anchorAt({0.5f, 0.8f});
  countdown.size = {600.f, 50.f};
  countdown.fontSize = 32.f;

  ew::SceneObject& buttonObject = root.addChild(buttonNameOf(setup.kind));
  auto& button = buttonObject.add<ew::Button>();
  button.anchorAt({1.f, 0.f});
  button.anchoredPosition = {-24.f, 24.f};
  button.size = {150.f, 64.f};
  button.color = {0.92f, 0.92f, 0.92f, 1.f};
  button.labelFontSize = 28.f;

  SimAdOverlay& overlay = root.add<SimAdOverlay>();
  // The setup and both pointers must be in place before refresh() below, which reads all three.
  overlay.setup_ = std::move(setup);
  overlay.button_ = &button;
  overlay.countdown_ = &countdown;
  button.bind(&overlay, &SimAdOverlay::close);
  overlay.refresh();
  return overlay;
}

void SimAdOverlay::update() {
  if (closed_) return;
  elapsed_ += time().unscaledDeltaTime;
  const bool isVideo = setup_.kind != Kind::Interstitial;
  // The watched_ latch makes onWatched run once. This step precedes the automatic close, so with
  // autoClose at 0 a video that ends and closes in the same frame still reports as watched.
  if (isVideo && !watched_ && elapsed_ >= setup_.runSeconds) {
    watched_ = true;
    if (setup_.onWatched) setup_.onWatched();
  }
  refresh();
  if (setup_.autoClose >= 0.0) {
    // A video has its button from the start, but the automatic wait counts from the end of its
    // run, so it never skips. With runSeconds 5 and autoClose 2 it closes at 7 s; an interstitial
    // with closeAfter 1.5 closes at 3.5 s.
    const double mayCloseAt = isVideo ? setup_.runSeconds : setup_.closeAfter;
    if (elapsed_ >= mayCloseAt + setup_.autoClose) close();
  }
}

void SimAdOverlay::refresh() {
  button_->object().setActive(closable());
  const bool isVideo = setup_.kind != Kind::Interstitial;
  button_->label = isVideo && !watched_ ? "Skip" : "Close";
  if (isVideo && !watched_) {
    // Rounded up, so the text shows 1 until the run is over: 3.2 s into a 5 s video, 1.8 s remain
    // and it reads 2.
    const int left = int(std::ceil(setup_.runSeconds - elapsed_));
    countdown_->text = (setup_.kind == Kind::RewardedVideo ? "Reward in " : "Ends in ") + std::to_string(left < 0 ? 0 : left);
  } else {
    countdown_->text = setup_.kind == Kind::RewardedVideo ? "Reward earned" : "";
  }
}

void SimAdOverlay::close() {
  if (closed_) return;
  // Set before the handler runs, so a second close, from the button or from the handler itself,
  // stops at the guard above and onClosed is called once.
  closed_ = true;
  auto onClosed = std::move(setup_.onClosed);
  engine().destroy(object());
  if (onClosed) onClosed(watched_);
}

}  // namespace emberwing::platform::ads
