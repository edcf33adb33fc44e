/*
 * Builds a JSON snapshot of the ad state. dumpAds writes whether networks and a manager exist,
 * then merges the manager's own dump into the same object; without a manager only those two flags
 * appear.
 */
#include "ads/AdsDump.h"

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "engine/core/Engine.h"
#include "platform/ads/AdNetworks.h"

namespace emberwing {

nlohmann::json AdsManager::dump() const {
  nlohmann::json slots = nlohmann::json::object();
  const std::pair<const char*, const BannerSlot*> all[] = {
      {"topLeft", &bannerViewtopLeft},         {"topRight", &bannerViewtopRight},
      {"topCentre", &bannerViewtopCentre},     {"bottomLeft", &bannerViewbottomLeft},
      {"bottomRight", &bannerViewbottomRight}, {"bottomCentre", &bannerViewbottomCentre},
      {"medium", &bannerViewmedium},           {"generic", &bannerView},
  };
  // The view is tested first, so a slot that was never created reads "none" rather than "hidden".
  for (auto& [name, slot] : all) slots[name] = !*slot ? "none" : slot->shown ? "shown" : "hidden";
  nlohmann::json out;
  out["slots"] = slots;
  out["interstitial"] = !interstitial ? "none" : interstitial->IsLoaded() ? "loaded" : "not loaded";
  out["showAdmobInsterstitial"] = showAdmobInsterstitial;
  // The pointer stays null until the first rewarded request, which gives "none".
  out["rewardedVideo"] = !rewardBasedVideo ? "none" : rewardBasedVideo->IsLoaded() ? "loaded" : "not loaded";
  out["interstitialsShown"] = interstitialsShown_;
  out["rewardedVideosShown"] = rewardedShown_;
  out["vexaVideosShown"] = vexaShown_;
  out["lastLogs"] = nlohmann::json(std::vector<std::string>(lastLogs_.begin(), lastLogs_.end()));
  return out;
}

nlohmann::json dumpAds(ew::Engine& engine) {
  nlohmann::json out;
  out["networks"] = platform::ads::AdNetworks::of(engine) != nullptr;
  // Instance can do more than look up: an unregistered manager it finds is registered and kept
  // across loads, even when only a dump was asked for.
  AdsManager* m = AdsManager::Instance(engine);
  out["manager"] = m != nullptr;
  if (m) out.update(m->dump());
  return out;
}

}  // namespace emberwing
