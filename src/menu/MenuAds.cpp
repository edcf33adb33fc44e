#include "menu/MenuAds.h"

// The ad slot manager is not part of this build yet: every layout only counts itself until it is,
// and then each function becomes its row of show and hide calls on AdsManager::Instance.
namespace emberwing::menuads {

namespace {
Calls counts;  // main thread only
}  // namespace

void startLayout(ew::Engine&) { ++counts.startLayout; }
void levelPanelLayout(ew::Engine&) { ++counts.levelPanelLayout; }
void dragonPanelLayout(ew::Engine&) { ++counts.dragonPanelLayout; }
void mainPanelLayout(ew::Engine&) { ++counts.mainPanelLayout; }
void levelStartLayout(ew::Engine&) { ++counts.levelStartLayout; }
void interstitial(ew::Engine&) { ++counts.interstitial; }
void rewardedVideo(ew::Engine&) { ++counts.rewardedVideo; }

const Calls& calls() { return counts; }
void reset() { counts = Calls{}; }

}  // namespace emberwing::menuads
