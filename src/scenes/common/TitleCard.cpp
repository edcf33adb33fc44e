#include "scenes/common/TitleCard.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "state/GameState.h"

namespace emberwing {

void LoadSceneAfter::start() {
  if (seconds_ <= 0.f) {
    go();
    return;
  }
  invoke(&LoadSceneAfter::go, seconds_);
}

void LoadSceneAfter::go() {
  // Until the level grid picks one, the stand-in screens start the race on level 1.
  if (target_ == scene::GamePlay && state::GuiManager::dragonlevel < 1) state::GuiManager::dragonlevel = 1;
  engine().loadScene(target_);
}

void buildTitleCard(ew::Scene& scene, const std::string& text, float fontSize) {
  ew::SceneObject& cam = scene.create("Camera");
  cam.add<ew::Camera>().background = {0.10f, 0.05f, 0.06f, 1.f};
  ew::SceneObject& canvas = scene.create("Canvas");
  canvas.add<ew::Canvas>();
  ew::SceneObject& line = canvas.addChild("Title");
  auto& t = line.add<ew::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.bold = true;
  t.color = {1.f, 0.72f, 0.3f, 1.f};
  t.stretch();
}

void buildComingSoon(ew::Scene& scene, const std::string& text) {
  buildTitleCard(scene, text, 40.f);
  scene.create("Forward").add<LoadSceneAfter>(scene::GamePlay, 0.f);
}

}  // namespace emberwing
