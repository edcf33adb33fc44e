/*
 * Assembles the gameplay scene in one pass: layouts with their starts, the sky, two cameras, the
 * interface, four dragons and the race. LevelManager is the hub: the builders' results are stored
 * in it as references, while DragonRefs carries to the dragons what they need from the cameras.
 * Layouts and cameras are left inactive until play calls for them. The order of steps in
 * buildGamePlayScene matters, because later builders take what earlier ones produced.
 */
#include "scenes/gameplay/GamePlayScene.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "flight/FlightView.h"
#include "audio/BackgroundMusic.h"
#include "audio/Bgsoundscript.h"
#include "audio/RaceSounds.h"
#include "course/CourseBuilder.h"
#include "course/CourseInfo.h"
#include "course/CourseKeeper.h"
#include "level/LevelManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "presentation/RaceGhost.h"
#include "race/RaceTimer.h"
#include "scenes/common/GameplayUi.h"
#include "scenes/common/PlayerDragon.h"
#include "scenes/common/RaceFeel.h"
#include "scenes/gameplay/RaceScene.h"
#include "race/RaceStart.h"
#include "flight/ZoneCamera.h"

namespace emberwing {

namespace {

// Shared by both cameras, so the course is cut off at the same distance whichever one is showing.
constexpr float kViewDistance = 12000.f;

// The sky and light; the level start puts up the sky and haze of the layout in play.
ew::Environment& buildEnvironment(ew::Scene& scene, LevelManager& level) {
  auto& env = scene.create("Environment").add<ew::Environment>();
  for (int i = 0; i < LevelManager::kSkies; ++i) level.Skybox[size_t(i)] = ew::skies::preset(i);
  return env;
}

// Layout k and its start point. A course that cannot be loaded leaves an empty layout (the
// dragon then starts at the origin) and one line in the log that names the file and the problem.
void buildLayouts(ew::Scene& scene, LevelManager& level) {
  // Both roots grow in step, so child k of one belongs to child k of the other: k = 4 gives
  // "course5" under the first and "Start_course5" under the second. A failed load still adds both,
  // or the later indices would shift.
  ew::SceneObject& levels = scene.create(kLevelsRoot);
  ew::SceneObject& starts = scene.create(kStartLevelRoot);
  for (size_t k = 0; k < std::size(kCourseFiles); ++k) {
    const char* name = kCourseFiles[k];
    ew::SceneObject& layout = levels.addChild(name);
    ew::SceneObject& start = starts.addChild(std::string("Start_") + name);
    CourseLoadResult loaded = loadCourseFile(courseAssetPath(name));
    if (!loaded) {
      ew::log(loaded.error);
    } else {
      buildCourse(layout, *loaded.course);
      // A loaded course needs at least one start, since front() has no fallback. Start 0 is the
      // player's; the rest are for the opponents.
      const StartPoint& s = loaded.course->starts.front();
      start.transform().setPositionAndRotation(s.position, ew::euler(0.f, s.yaw, 0.f));
      ew::SceneObject& others = layout.addChild("OpponentStarts");
      // Counting from 1 skips the player's start: four starts give "Start1" to "Start3", and a
      // single one leaves the parent without children.
      for (size_t i = 1; i < loaded.course->starts.size(); ++i) {
        ew::SceneObject& p = others.addChild("Start" + std::to_string(i));
        p.transform().setPositionAndRotation(loaded.course->starts[i].position, ew::euler(0.f, loaded.course->starts[i].yaw, 0.f));
      }
      layout.add<CourseKeeper>(*loaded.course);
      // The move has to come last, because it may empty the course that the build, the starts and
      // CourseKeeper read above.
      layout.add<CourseInfo>(std::move(*loaded.course));
    }
    layout.setActive(false);
    level.Levels[k] = ew::ref(layout);
  }
  level.StartLevel = ew::ref(starts);
}

void buildCameras(ew::Scene& scene, DragonRefs& refs) {
  ew::SceneObject& cam = scene.create(kGameCamera);
  auto& c = cam.add<ew::Camera>();
  c.farPlane = kViewDistance;
  c.nearPlane = 0.5f;
  cam.add<FlightView>();
  // addChaseFeel looks up FlightView and Camera on this object and silently skips the tuning or
  // the streaks if one is missing, so both are added before it.
  addChaseFeel(scene, cam);
  cam.setActive(false);  // the level start activates it

  refs.views[0] = &scene.create("ChaseView");  // view 0 of the view toggle: the chase camera alone

  ew::SceneObject& zone = scene.create(kZoneCamera);
  auto& zc = zone.add<ew::Camera>();
  zc.depth = 2;
  zc.farPlane = kViewDistance;
  zone.add<ZoneCamera>();
  zone.setActive(false);
  refs.zoneCamera = &zone;
}

// Every panel button sends its command to the level controller; Continue calls continuegame.
void bindPanelButtons(const GameplayUi& ui, LevelManager& level) {
  for (const CommandButton& c : ui.commands) {
    // The first character decides, so command must not be null; an empty string selects
    // continuegame, any other text is passed on to GamePlayManage.
    if (*c.command) c.button->bind(&level, &LevelManager::GamePlayManage, std::string(c.command));
    else c.button->bind(&level, &LevelManager::continuegame);
  }
}

void handPanels(const GameplayUi& ui, LevelManager& level) {
  level.Panels[LevelManager::kPause] = ew::ref(ui.pausePanel);
  level.Panels[LevelManager::kCompleted] = ew::ref(ui.completedPanel);
  level.Panels[LevelManager::kFailed] = ew::ref(ui.failedPanel);
  level.Panels[LevelManager::kInPlay] = ew::ref(ui.gamePlayPanel);
  level.helppanel = ew::ref(ui.helpPanel);
  level.Continue = ew::ref(ui.continueButton);
  level.coinsWon = ew::ref(ui.coinsWon);
  level.newBalance = ew::ref(ui.newBalance);
  level.finishPlace = ew::ref(ui.finishPlace);
  level.finishTime = ew::ref(ui.finishTime);
  level.bestTime = ew::ref(ui.bestTime);
  level.timeDifference = ew::ref(ui.timeDifference);
  level.raceGhost = ew::ref(ui.raceGhost);
  level.failReason = ew::ref(ui.failReason);
  level.distanceLeft = ew::ref(ui.distanceLeft);
  level.calibrate = ew::ref(ui.calibrate);
  // The interface hands over the boost object, not its button, so the component is fetched here
  // and boostButton must not be null.
  level.boost = ew::ref(ui.boostButton->get<ew::Button>());
}

}  // namespace

void buildGamePlayScene(ew::Scene& scene) {
  addSoundPlayer(scene);
  addBackgroundMusic(scene);
  addRaceSounds(scene);
  auto& level = scene.create("LevelManager").add<LevelManager>();
  scene.create("RaceTimer").add<RaceTimer>();
  scene.create("RaceGhost").add<RaceGhost>();
  buildLayouts(scene, level);
  level.environment = ew::ref(buildEnvironment(scene, level));
  // Filled by buildCameras and read by buildPlayerDragon, which is why the cameras come before the
  // dragons.
  DragonRefs refs;
  buildCameras(scene, refs);
  const GameplayUi ui = buildGameplayUi(scene);
  // Slots count from 0 and dragons from 1, so dragon 4 lands in Dragon[3].
  for (int n = 1; n <= 4; ++n) level.Dragon[size_t(n - 1)] = ew::ref(buildPlayerDragon(scene, n, ui, refs));
  level.Camera = ew::ref(scene.find(kGameCamera));
  level.zoneCamera = ew::ref(refs.zoneCamera->get<ZoneCamera>());
  handPanels(ui, level);
  bindPanelButtons(ui, level);
  // Comes last because it takes the dragons and layouts already stored in level; a slot filled
  // after this call would reach the race empty.
  level.race = ew::ref(buildRace(scene, ui, level.Dragon, {level.Levels.begin(), level.Levels.end()}));
}

}  // namespace emberwing
