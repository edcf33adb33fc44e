#pragma once
// The ad bootstrap of the start-up scene. Every time the scene starts it unpauses the game; the
// first time in a run it also creates every ad object through the ad slot manager and, half a
// second later, applies the start-up banner layout. Its operations can be bound to screen controls.
#include <string>

#include "engine/core/Component.h"

namespace emberwing {

class adInitialize : public ew::Component {
 public:
  // Scene configuration: the networks' ad unit ids and the video network's game id.
  std::string BannerId;
  std::string InterstitialId;
  std::string vexaid;
  std::string admobRewardedVideo;

  void onCreate() override;

  void showAdmobBanner();  // the start-up banner layout
  void hideAdmobBanner();
  void showAdmobInterstitial();
  void hideInterstitial();
  void showVexaAD();
  void requestAdmobRewarded();
  void showAdmobRewarded();

 private:
  void createAdObjects();
};

}  // namespace emberwing
