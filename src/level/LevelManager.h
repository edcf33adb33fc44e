#pragma once
// The level controller of the gameplay scene. At its start it builds the level picked in the
// menus (layout, start point and sky chosen by the level number), places and shows the chosen
// dragon, and lays out the banners for play. Every frame it turns the outcome flags of the hull
// into the failed and completed panels, pays the coins and records the progress. The buttons of
// the panels send it their commands ("pause", "resume", "help", "resumehelp", "restart", "home",
// "next", and "raceghost": the same level again against the best run just kept); a pause, a failure and a completion ask for an interstitial 16 frames later and lay
// out the paused banners 26 frames later.
//
// Scene configures (the builder fills every field): helppanel; Panels (0 pause, 1 completed,
// 2 failed, 3 the in-play controls); Levels (the fifteen layouts, inactive); Dragon (the four
// dragons, inactive); Camera; StartLevel (child k is the start of layout k); Skybox (six skies);
// Continue (on the failed panel). Besides: the scene's Environment, the zone camera, the
// calibration and boost buttons (bound to the dragon in play at the start), the coin texts of the
// completed panel, and where the ad calls go.
#include <array>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Environment.h"
#include "level/LevelAds.h"
#include "race/RaceOutcome.h"

namespace ew {
class Button;
class SceneObject;
class Text;
}  // namespace ew

namespace emberwing {

class RaceStart;
class ZoneCamera;

class LevelManager : public ew::Component {
 public:
  static constexpr int kLayouts = 15;
  static constexpr int kSkies = 6;
  static constexpr int kDragons = 4;
  static constexpr int kLastLevel = 3000;
  enum Panel { kPause = 0, kCompleted = 1, kFailed = 2, kInPlay = 3, kPanelCount = 4 };

  ew::Ref<ew::SceneObject> helppanel;
  std::array<ew::Ref<ew::SceneObject>, kPanelCount> Panels;
  std::array<ew::Ref<ew::SceneObject>, kLayouts> Levels;
  std::array<ew::Ref<ew::SceneObject>, kDragons> Dragon;
  ew::Ref<ew::SceneObject> Camera;
  ew::Ref<ew::SceneObject> StartLevel;
  int Score = 200;
  int TotalScore = 0;
  std::array<ew::SkyMaterial, kSkies> Skybox;
  ew::Ref<ew::SceneObject> Continue;

  ew::Ref<ew::Environment> environment;
  ew::Ref<ZoneCamera> zoneCamera;
  ew::Ref<ew::Button> calibrate;
  ew::Ref<ew::Button> boost;
  ew::Ref<RaceStart> race;  // the opponents and turrets, started with the level
  ew::Ref<ew::Text> coinsWon;    // completed panel: the coins this finish paid
  ew::Ref<ew::Text> newBalance;  // completed panel: the balance after it
  ew::Ref<ew::Text> finishPlace;  // completed panel: the place the dragon finished in
  ew::Ref<ew::Text> finishTime;   // completed panel: the race time
  ew::Ref<ew::Text> bestTime;     // completed panel: the best run of the layout and dragon
  ew::Ref<ew::Text> timeDifference;  // completed panel: against that best, or "NEW BEST"
  ew::Ref<ew::SceneObject> raceGhost;  // completed panel: "Race the ghost" (command "raceghost")
  ew::Ref<ew::Text> failReason;   // failed panel: why the race was lost
  ew::Ref<ew::Text> distanceLeft; // failed panel: how far the finish still was
  std::shared_ptr<LevelAds> ads = std::make_shared<LevelAds>();

  void GamePlayManage(const std::string& btn);
  void continuegame();
  void levelFAIL();
  void levelCOMPLETE();

  void start() override;
  void update() override;

  // The race's one outcome (open, won, failed and why).
  const RaceOutcome& outcome() const { return outcome_; }

  // The layout and sky in play (-1: none, for a level number outside 1..3000).
  int layout() const { return layout_; }
  int sky() const { return sky_; }
  bool bannerShown(BannerSlotId s) const { return shownSlots_[size_t(s)]; }
  // "level", "layout", "sky", the visible panels, the banner slots shown, the outcome and the
  // completed panel's "finish" texts (time, best, difference, whether "Race the ghost" is up).
  nlohmann::json dump() const;

  // The layout of level n: (n - 1) mod 15 for n in 1..3000, else -1.
  static int layoutOf(int level);
  // A time against the best: "+1.130", "-0.250", "+1:02.500" past a minute.
  static std::string formatDifference(int64_t ms);

 private:
  ew::Routine adspaused();
  ew::Routine adsbannerz();
  void startAdRoutines();
  void applyLayout(BannerLayout layout);
  void buildLevel(int k, ew::SceneObject* dragon);
  ew::SceneObject* chosenDragon() const;
  void bindDragon(ew::SceneObject& dragon, int k);
  void loadScene(int buildIndex);
  void handleFailure();
  void handleFinish();
  void showFailure();
  void showFinish();
  void showTimes();
  float playerDistanceLeft() const;

  RaceOutcome outcome_;
  ew::Ref<ew::SceneObject> dragon_;  // the dragon in play
  double raceStart_ = -1.0;          // game time when the race got under way (the calibration)

  int layout_ = -1;
  int sky_ = -1;
  std::array<bool, size_t(BannerSlotId::kCount)> shownSlots_{};
};

// Shows or hides a panel object held by a reference; a missing one is skipped.
void setShown(const ew::Ref<ew::SceneObject>& panel, bool on);

}  // namespace emberwing
