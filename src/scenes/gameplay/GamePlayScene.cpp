#include "scenes/gameplay/GamePlayScene.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "flight/FlightView.h"
#include "course/CourseBuilder.h"
#include "engine/ui/Button.h"
#include "scenes/gameplay/GameplayUi.h"
#include "scenes/gameplay/LevelStart.h"
#include "scenes/gameplay/PlayerDragon.h"
#include "scenes/gameplay/ZoneCamera.h"
#include "state/GameState.h"

namespace emberwing {

namespace {

constexpr float kViewDistance = 12000.f;

void buildEnvironment(ew::Scene& scene, const CourseLayout* course) {
  auto& env = scene.create("Environment").add<ew::Environment>();
  if (!course) return;
  env.applySky(ew::skies::preset(course->environment.sky));
  env.fogColor = course->environment.fogColor;
  env.fogStart = course->environment.fogStart;
  env.fogEnd = course->environment.fogEnd;
}

// Layout k and its start point. A course that cannot be loaded leaves an empty layout (the
// dragon then starts at the origin) and one line in the log that names the file and the problem.
void buildLayouts(ew::Scene& scene, LevelStart& level, CourseLayout*& first) {
  ew::SceneObject& levels = scene.create(kLevelsRoot);
  ew::SceneObject& starts = scene.create(kStartLevelRoot);
  for (const char* name : kCourseFiles) {
    ew::SceneObject& layout = levels.addChild(name);
    ew::SceneObject& start = starts.addChild(std::string("Start_") + name);
    CourseLoadResult loaded = loadCourseFile(courseAssetPath(name));
    if (!loaded) {
      ew::log(loaded.error);
    } else {
      buildCourse(layout, *loaded.course);
      const StartPoint& s = loaded.course->starts.front();
      start.transform().setPositionAndRotation(s.position, ew::euler(0.f, s.yaw, 0.f));
      ew::SceneObject& others = layout.addChild("OpponentStarts");
      for (size_t i = 1; i < loaded.course->starts.size(); ++i) {
        ew::SceneObject& p = others.addChild("Start" + std::to_string(i));
        p.transform().setPositionAndRotation(loaded.course->starts[i].position, ew::euler(0.f, loaded.course->starts[i].yaw, 0.f));
      }
      auto& info = layout.add<CourseInfo>(std::move(*loaded.course));
      if (!first) first = &info.layout;
    }
    layout.setActive(false);
    level.layouts.push_back(ew::ref(layout));
    level.startPoints.push_back(ew::ref(start));
  }
}

void buildCameras(ew::Scene& scene, DragonRefs& refs) {
  ew::SceneObject& cam = scene.create(kGameCamera);
  auto& c = cam.add<ew::Camera>();
  c.farPlane = kViewDistance;
  c.nearPlane = 0.5f;
  cam.add<FlightView>();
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

}  // namespace

void buildGamePlayScene(ew::Scene& scene) {
  auto& level = scene.create("LevelStart").add<LevelStart>();
  CourseLayout* first = nullptr;
  buildLayouts(scene, level, first);
  buildEnvironment(scene, first);
  DragonRefs refs;
  buildCameras(scene, refs);
  const GameplayUi ui = buildGameplayUi(scene);
  for (int n = 1; n <= 4; ++n) level.dragons[size_t(n - 1)] = ew::ref(buildPlayerDragon(scene, n, ui, refs));
  level.camera = ew::ref(scene.find(kGameCamera));
  level.zoneCamera = ew::ref(refs.zoneCamera->get<ZoneCamera>());
  level.calibrate = ew::ref(ui.calibrate);
  level.boost = ew::ref(ui.boostButton->get<ew::Button>());
  level.begin(0);
}

}  // namespace emberwing
