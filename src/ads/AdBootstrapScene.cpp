#include "ads/AdBootstrapScene.h"

#include "ads/AdsManager.h"
#include "ads/adInitialize.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace emberwing {

void addAdBootstrap(ew::Scene& scene) {
  // Two objects: the manager's survives scene loads (or, in a later visit, destroys itself), while
  // the bootstrap stays with the scene and runs again each time it is entered. The manager comes
  // first, so it is registered when the bootstrap looks for it.
  scene.create("AdsManager").add<AdsManager>();
  auto& boot = scene.create("AdBootstrap").add<adInitialize>();
  boot.BannerId = "emberwing-banner";
  boot.InterstitialId = "emberwing-interstitial";
  boot.vexaid = "emberwing-video";
  boot.admobRewardedVideo = "emberwing-rewarded";
}

}  // namespace emberwing
