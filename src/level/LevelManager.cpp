#include "level/LevelManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "menu/options/OptionsPanel.h"
#include "audio/Bgsoundscript.h"
#include "audio/SoundSetting.h"
#include "course/CourseKeeper.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "flight/FlightSystem.h"
#include "flight/FlightView.h"
#include "flight/GameBehaviour.h"
#include "flight/PlayerController.h"
#include "race/DistanceMeasuring.h"
#include "race/PositionAssigner.h"
#include "flight/FinishGlide.h"
#include "course/CourseInfo.h"
#include "race/GhostSource.h"
#include "race/RaceStart.h"
#include "race/RaceTimer.h"
#include "theme/Theme.h"
#include "flight/ZoneCamera.h"
#include "state/GameState.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

namespace {

// Where the chase view settles behind a dragon in level flight, looking a little ahead of its nose:
// the calibration panel shows the dragon from there, not from a spot the view then swings away from.
void placeAtChaseRest(ew::SceneObject& camera, const ew::SceneObject& dragon) {
  const ew::Transform& d = dragon.transform();
  const FlightView* view = camera.get<FlightView>();
  const ew::Vec3 offset = view ? view->Offset : ew::Vec3(12.f, 0.32f, 15.f);
  // The height factor is scaled by the distance too: with the fallback offset the camera sits 15
  // behind and 0.32 * 15 = 4.8 above the dragon, looking at a point 12 ahead of it.
  camera.transform().setPosition(d.position() + (-d.forward() + d.up() * offset.y) * offset.z);
  camera.transform().lookAt(d.position() + d.forward() * offset.x, ew::kUp);
}

}  // namespace

void setShown(const ew::Ref<ew::SceneObject>& panel, bool on) {
  if (ew::SceneObject* p = panel.get()) p->setActive(on);
}

// Layouts repeat every 15 levels: level 1 gives 0, 15 gives 14, 16 gives 0 again and 3000 gives
// 14. Level 0 or 3001 gives -1, which callers must test before using it as an index.
int LevelManager::layoutOf(int level) { return level >= 1 && level <= kLastLevel ? (level - 1) % kLayouts : -1; }

// --- level start

void LevelManager::start() {
  engine().setTimeScale(1.f);
  if (auto* services = ew::PlatformServices::of(engine())) services->setNeverSleep(true);
  applyDragonScreenSound(engine());
  (void)engine().findFirst<PositionAssigner>();  // the finish reads it: its look-up is made now, not in that frame
  ew::SceneObject* dragon = chosenDragon();
  const int k = layoutOf(gameState.GuiManager.dragonlevel);
  if (k >= 0) buildLevel(k, dragon);
  FailNote::clear();
  if (dragon) {
    dragon_ = ew::ref(dragon);
    dragon->setActive(true);
    bindDragon(*dragon, k);
    for (size_t n = 0; n < Dragon.size(); ++n)
      if (Dragon[n].get() == dragon && race) race->begin(size_t(k), int(n) + 1, *dragon);
  }
  if (ew::SceneObject* cam = Camera.get()) {
    if (dragon) placeAtChaseRest(*cam, *dragon);
    cam->setActive(true);
  }
  applyLayout(BannerLayout::InPlay);
}

// Only the menus choose a dragon; a start without one (a test, a demo) flies dragon 1.
ew::SceneObject* LevelManager::chosenDragon() const {
  int n = gameState.GuiManager.dragon;
  if (n < 1 || n > kDragons) {
    ew::log("GamePlay: no dragon chosen, flying dragon 1");
    n = 1;
  }
  return Dragon[size_t(n - 1)].get();
}

// Needs k in 0..14, as it indexes Levels directly; start calls it only for k >= 0.
void LevelManager::buildLevel(int k, ew::SceneObject* dragon) {
  layout_ = k;
  if (ew::SceneObject* layout = Levels[size_t(k)].get()) layout->setActive(true);
  ew::SceneObject* starts = StartLevel.get();
  // With no start object for this layout the dragon keeps the position it already has.
  ew::SceneObject* start = starts && size_t(k) < starts->children().size() ? starts->children()[size_t(k)].get() : nullptr;
  if (dragon && start) {
    dragon->transform().setPosition(start->transform().position());
    dragon->transform().setRotation(start->transform().rotation());
  }
  // Fifteen layouts share six skies in turn: layout 5 uses sky 5, layout 6 uses sky 0 and layout
  // 14 uses sky 2.
  sky_ = k % kSkies;
  if (ew::Environment* env = environment.get()) {
    env->applySky(Skybox[size_t(sky_)]);
    // The layout's own haze, so the distance fades into its sky.
    if (const CourseInfo* info = Levels[size_t(k)] ? Levels[size_t(k)]->get<CourseInfo>() : nullptr) {
      env->fogColor = info->layout.environment.fogColor;
      env->fogStart = info->layout.environment.fogStart;
      env->fogEnd = info->layout.environment.fogEnd;
    }
  }
}

// The shared on-screen controls, the cameras and the course walls act on the dragon in play,
// bound once here.
void LevelManager::bindDragon(ew::SceneObject& dragon, int k) {
  // The button handlers capture references rather than raw pointers and test them at each click,
  // so a click after the dragon is gone does nothing.
  ew::Ref<PlayerController> input = ew::ref(dragon.get<PlayerController>());
  ew::Ref<FlightSystem> flight = ew::ref(dragon.get<FlightSystem>());
  if (ew::Button* b = calibrate.get()) b->onClick = [input] {
    if (input) input->Adjust();
  };
  if (ew::Button* b = boost.get()) b->onClick = [flight] {
    if (flight) flight->boostme();
  };
  if (ZoneCamera* z = zoneCamera.get()) z->target = ew::ref(dragon);
  FlightView* view = Camera ? Camera->get<FlightView>() : nullptr;
  if (view) view->Target = ew::ref(dragon);
  if (input && view) input->View = ew::ref(view);

  // A k of -1 means no layout was built; it is tested first so that it never indexes Levels.
  CourseKeeper* keeper = k >= 0 && Levels[size_t(k)] ? Levels[size_t(k)]->get<CourseKeeper>() : nullptr;
  if (!keeper) return;
  keeper->dragon = ew::ref(dragon);
  if (GameBehaviour* hull = dragon.get<GameBehaviour>()) {
    ew::Ref<CourseKeeper> kept = ew::ref(keeper);
    // The hull may call this long after the start; once the keeper is gone it gets the wanted spot
    // back unchanged.
    hull->recoverySpot = [kept](const ew::Vec3& wanted) { return kept ? kept->recoverySpot(wanted) : wanted; };
  }
}

// --- level step

void LevelManager::update() {
  // The race clock starts with the flight: the scene waits frozen behind the calibration.
  if (raceStart_ < 0.0 && time().timeScale > 0.f) raceStart_ = time().time;
  if (gameState.GameBehaviour.Lfail) handleFailure();
  if (gameState.GameBehaviour.Lcom) handleFinish();
}

// The failed panel for the failure that decided the race; a failure after the race was decided
// (a rival behind a won race, a second rival, a last hit) only lowers its flag.
void LevelManager::handleFailure() {
  gameState.GameBehaviour.Lfail = false;
  FailCause cause = FailNote::cause;
  const int rival = FailNote::rival;
  FailNote::clear();
  if (cause == FailCause::None && gameState.GameBehaviour.playerhealth <= 0) cause = FailCause::HealthOut;
  const bool outOfHealth = gameState.GameBehaviour.playerhealth <= 0;
  if (!outcome_.fail(cause, rival)) {
    if (outOfHealth) gameState.GameBehaviour.playerhealth = 200;  // the hull would raise the flag again every frame
    return;
  }
  invoke(&LevelManager::levelFAIL, 0.5f);
  setShown(Panels[kFailed], true);
  setShown(Continue, outOfHealth);
  gameState.GameBehaviour.playerhealth = 200;
  showFailure();
  if (Bgsoundscript* player = Bgsoundscript::Instance()) player->failedsoundplayed();
}

// A finish pays only when it decides the race: not under the failed panel.
void LevelManager::handleFinish() {
  gameState.GameBehaviour.Lcom = false;
  if (!outcome_.win()) return;
  invoke(&LevelManager::levelCOMPLETE, 2.f);
  const int paid = saturatingMultiply(Score, gameState.GuiManager.dragonlevel);
  TotalScore = addPrefInt(engine(), prefkey::totalscore, paid);
  ew::log(std::to_string(prefInt(engine(), prefkey::totalscore)));
  if (ew::Text* t = coinsWon.get()) t->text = "+" + std::to_string(paid);
  if (ew::Text* t = newBalance.get()) t->text = std::to_string(TotalScore);
  showFinish();
  // The place the dragon finished in stays on the read-out; it glides on past the line.
  if (PositionAssigner* readout = engine().findFirst<PositionAssigner>()) readout->setEnabled(false);
  // Out of harm's way: the race is over, no wall or shot may reach the dragon now.
  if (ew::SceneObject* d = dragon_.get())
    if (FinishGlide* glide = d->get<FinishGlide>()) glide->begin();
  if (Bgsoundscript* player = Bgsoundscript::Instance()) player->completedsoundplayed();
}

void LevelManager::showFailure() {
  if (ew::Text* t = failReason.get()) t->text = outcome_.reason().empty() ? "The race is lost" : outcome_.reason();
  if (ew::Text* t = distanceLeft.get()) {
    const float left = playerDistanceLeft();
    t->text = left >= 0.f ? std::to_string(long(left)) + " left to the finish" : "";
  }
}

void LevelManager::showFinish() {
  if (ew::Text* t = finishPlace.get()) {
    const PositionAssigner* readout = engine().findFirst<PositionAssigner>();
    const std::string place = readout && readout->PositionText ? readout->PositionText->text : "1";
    const char* suffix = place == "1" ? "st" : place == "2" ? "nd" : place == "3" ? "rd" : "th";
    t->text = place + suffix;
  }
  showTimes();
}

// The race's time from its timer (from the calibration to the finish line, to the millisecond),
// the best of the layout and dragon before it and the difference; a race the timer did not see
// start keeps the level's own clock and shows no best.
void LevelManager::showTimes() {
  const RaceTimer* timer = engine().findFirst<RaceTimer>();
  const RaceTimes* times = timer && timer->times().finished ? &timer->times() : nullptr;
  const double seconds = raceStart_ >= 0.0 ? time().time - raceStart_ : time().time;
  const int64_t ms = times ? times->timeMs : std::llround(seconds * 1000.0);
  if (ew::Text* t = finishTime.get()) t->text = "TIME " + RaceTimer::formatTime(ms);
  std::string best, difference;
  ew::Vec4 colour = theme::kGold;
  if (times && times->bestMs) {
    best = "BEST " + RaceTimer::formatTime(std::min(*times->bestMs, ms));
    const int64_t d = *times->differenceMs();
    difference = times->newBest ? "NEW BEST" : formatDifference(d);
    if (!times->newBest) colour = d > 0 ? theme::withAlpha(theme::kRed, 1.f) : theme::kTeal;
  } else if (times && times->newBest) {
    best = "BEST " + RaceTimer::formatTime(ms);
    difference = "NEW BEST";
  }
  if (ew::Text* t = bestTime.get()) t->text = best;
  if (ew::Text* t = timeDifference.get()) {
    t->text = difference;
    t->color = colour;
  }
  // Racing the ghost needs a best run kept for this layout and dragon.
  setShown(raceGhost, times && (times->newBest || times->bestMs));
}

std::string LevelManager::formatDifference(int64_t ms) {
  const std::string sign = ms < 0 ? "-" : "+";
  const int64_t a = ms < 0 ? -ms : ms;
  if (a >= 60000) return sign + RaceTimer::formatTime(a);
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(a / 1000), static_cast<long long>(a % 1000));
  return sign + text;
}

// The distance from the dragon in play to the finish, or -1 when there is no finish.
float LevelManager::playerDistanceLeft() const {
  const ew::SceneObject* d = dragon_.get();
  const DistanceMeasuring* meter = d ? d->get<DistanceMeasuring>() : nullptr;
  const ew::SceneObject* finish = meter ? meter->Dest.get() : nullptr;
  if (!finish) return -1.f;
  return glm::length(finish->transform().position() - d->transform().position());
}

void LevelManager::levelFAIL() {
  startAdRoutines();
  setShown(Panels[kFailed], true);
}

void LevelManager::levelCOMPLETE() {
  const int n = gameState.GuiManager.dragonlevel;
  if (n > prefInt(engine(), prefkey::levels0)) {
    setPrefInt(engine(), prefkey::levels0, n);
    addPrefInt(engine(), prefkey::Completedscore, 5);
  }
  setShown(Panels[kCompleted], true);
  startAdRoutines();
}

// --- the ad routines: each counts frames, which also pass while the time scale is 0

void LevelManager::startAdRoutines() {
  startRoutine(adspaused());
  startRoutine(adsbannerz());
}

ew::Routine LevelManager::adspaused() {
  co_await ew::waitFrames(16);
  if (ads) ads->ShowAdmobVexa(engine());
}

ew::Routine LevelManager::adsbannerz() {
  co_await ew::waitFrames(26);
  applyLayout(BannerLayout::Paused);
}

void LevelManager::applyLayout(BannerLayout layout) {
  if (ads) applyBannerLayout(engine(), *ads, layout, shownSlots_);
}

// --- commands

void LevelManager::GamePlayManage(const std::string& btn) {
  if (btn == "pause") {
    setShown(Panels[kPause], true);
    setShown(Panels[kInPlay], false);
    startAdRoutines();
    engine().setTimeScale(0.f);
  } else if (btn == "resume") {
    engine().setTimeScale(1.f);
    setShown(Panels[kPause], false);
    setShown(Panels[kInPlay], true);
    applyLayout(BannerLayout::InPlay);
  } else if (btn == "help") {
    setShown(helppanel, true);
    engine().setTimeScale(0.f);
    applyLayout(BannerLayout::Help);
  } else if (btn == "resumehelp") {
    engine().setTimeScale(1.f);
    setShown(helppanel, false);
    applyLayout(BannerLayout::InPlay);
  } else if (btn == "restart") {
    gameState.GameBehaviour.Lcom = false;
    gameState.GameBehaviour.Lfail = false;
    gameState.GameBehaviour.playerhealth = 100;
    engine().setTimeScale(1.f);
    if (const ew::Scene* s = engine().activeScene()) loadScene(s->buildIndex());
  } else if (btn == "raceghost") {
    raceWithOwnBest();  // the best just kept, whichever run this race was against
    GamePlayManage("restart");
  } else if (btn == "home") {
    engine().setTimeScale(1.f);
    loadScene(scene::StartupIndex);
    gameState.GameBehaviour.playerhealth = 100;
    gameState.GuiManager.dragon = 0;
  } else if (btn == "next") {
    engine().setTimeScale(1.f);
    engine().loadScene(scene::MainMenu);
    gameState.GameBehaviour.playerhealth = 100;
    gameState.GuiManager.dragon = 0;
    gameState.LevelManager.next = true;
  }
}

void LevelManager::loadScene(int buildIndex) { engine().loadScene(buildIndex); }

// The failed panel's Continue (offered when the health ran out): the race goes on, unless a rival
// finished or a curtain was touched while the panel was up; then that decides it.
void LevelManager::continuegame() {
  applyLayout(BannerLayout::InPlay);
  if (outcome_.reopen()) return;
  setShown(Panels[kFailed], true);
  setShown(Continue, false);
  showFailure();
}

// --- state dump

nlohmann::json LevelManager::dump() const {
  static constexpr const char* kPanelNames[kPanelCount] = {"pause", "completed", "failed", "inPlay"};
  nlohmann::json panels = nlohmann::json::array();
  for (int i = 0; i < kPanelCount; ++i)
    if (Panels[size_t(i)] && Panels[size_t(i)]->activeSelf()) panels.push_back(kPanelNames[i]);
  if (helppanel && helppanel->activeSelf()) panels.push_back("help");
  if (const OptionsPanel* options = engine().findFirst<OptionsPanel>(); options && options->object().activeInHierarchy())
    panels.push_back("options");
  if (Continue && Continue->activeSelf() && Panels[kFailed] && Panels[kFailed]->activeSelf()) panels.push_back("continue");
  nlohmann::json banners = nlohmann::json::array();
  for (size_t s = 0; s < shownSlots_.size(); ++s)
    if (shownSlots_[s]) banners.push_back(bannerSlotName(BannerSlotId(s)));
  return {{"level", gameState.GuiManager.dragonlevel},
          {"layout", layout_},
          {"sky", sky_},
          {"panels", panels},
          {"banners", banners},
          {"outcome", outcome_.state() == RaceOutcome::State::Won      ? "won"
                      : outcome_.state() == RaceOutcome::State::Failed ? "failed"
                                                                        : "open"},
          {"reason", outcome_.reason()},
          {"finish",
           {{"time", finishTime ? finishTime->text : ""},
            {"best", bestTime ? bestTime->text : ""},
            {"difference", timeDifference ? timeDifference->text : ""},
            {"raceGhost", raceGhost && raceGhost->activeSelf()}}}};
}

}  // namespace emberwing
