#pragma once
// The menus' calls into the ad slot manager (AdsManager::Instance), one per banner layout of a
// screen plus the interstitial and the rewarded video. Each does nothing while the game runs
// without an ad slot manager, so a screen never has to ask whether ads exist.
namespace ew {
class Engine;
}

namespace emberwing::menuads {

// Main menu opening on its main panel: top-left, top-right, medium and bottom-right banners.
void startLayout(ew::Engine& engine);
// Main menu opening on its level panel after a level: top-left, top-right, bottom-right, bottom-left.
void levelPanelLayout(ew::Engine& engine);
// The dragon panel: the bottom-left banner takes the medium rectangle's corner.
void dragonPanelLayout(ew::Engine& engine);
// Back on the main panel: the medium rectangle takes the corner again.
void mainPanelLayout(ew::Engine& engine);
// A level was picked: medium rectangle over the loading panel, no bottom-left banner.
void levelStartLayout(ew::Engine& engine);
// A full-screen interstitial (shown only when one is ready).
void interstitial(ew::Engine& engine);
// The rewarded video; its reward is paid by the ads' own handlers.
void rewardedVideo(ew::Engine& engine);

// How often each screen asked for each call in this run, with or without a manager (the developer's
// check that screens ask at the right moments); reset() zeroes them.
struct Calls {
  int startLayout = 0, levelPanelLayout = 0, dragonPanelLayout = 0, mainPanelLayout = 0, levelStartLayout = 0;
  int interstitial = 0, rewardedVideo = 0;
};
const Calls& calls();
void reset();

}  // namespace emberwing::menuads
