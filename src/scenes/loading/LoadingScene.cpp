#include "scenes/loading/LoadingScene.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "menu/MenuWidgets.h"
#include "menu/loading.h"
#include "presentation/exitAnim.h"
#include "scenes/common/MenuBackdrop.h"
#include "scenes/common/MenuUi.h"

namespace emberwing {

namespace {

constexpr float kClipSeconds = 1.5f;

// One and a half turns of the ember, then the events that start the menu loading and stop the turn.
std::shared_ptr<const ew::AnimationClip> emberSpin() {
  auto c = std::make_shared<ew::AnimationClip>();
  c->name = "Spin";
  c->length = kClipSeconds;
  c->loop = false;
  ew::TransformTrack t{"Ember", {}};
  for (int i = 0; i <= 12; ++i) {
    const float f = float(i) / 12.f;
    t.keys.push_back({f * kClipSeconds, ew::Vec3(0.f), ew::euler(20.f, f * 540.f, 0.f)});
  }
  c->tracks = {t};
  c->events = {{kClipSeconds, "MainMenu"}, {kClipSeconds, "Exit"}};
  return c;
}

}  // namespace

void buildLoadingScene(ew::Scene& s) {
  ew::SceneObject& backdrop = buildMenuBackdrop(s, 1);
  backdrop.setActive(true);
  ew::SceneObject& cam = s.create("Camera");
  cam.add<ew::Camera>();
  cam.transform().setPosition({0.f, 12.f, -40.f});
  cam.transform().setRotation(ew::lookRotation({0.f, -0.12f, 1.f}));

  ew::SceneObject& loader = s.create("Loader");
  loader.transform().setPosition({0.f, 12.f, -28.f});
  ew::SceneObject& ember = loader.addChild("Ember");
  // A faceted ember stone: two six-sided pyramids base to base, lit enough to show its faces.
  ew::meshes::Builder gem;
  gem.add(ew::meshes::cone(1.4f, 2.f, 6), ew::Vec3(0.f));
  gem.add(ew::meshes::cone(1.4f, 1.2f, 6), ew::Vec3(0.f), ew::euler(180.f, 0.f, 0.f));
  ew::Material m;
  m.color = {1.f, 0.5f, 0.15f, 1.f};
  m.emission = {0.45f, 0.16f, 0.03f};
  ember.add<ew::MeshRenderer>(gem.build(), m);
  auto& load = loader.add<loading>();
  loader.add<ew::Animator>().addClip(emberSpin());
  load.onMessage("MainMenu", &loading::MainMenu);
  loader.add<exitAnim>();  // the ember stops where its turn ends while the menu loads

  ew::SceneObject& ui = menuui::canvas(s);
  menuui::title(ui, "EMBERWING", {0.5f, 0.f}, {0.f, 110.f}, 80.f);
  menuui::widget<menuui::LoadingBar>(ui, "Bar", {0.5f, 1.f}, {0.f, -120.f}, {560.f, 26.f}).seconds = kClipSeconds;
  menuui::caption(ui, "Hint", "Loading the ember peaks", {0.5f, 1.f}, {0.f, -70.f}, {900.f, 40.f}, 26.f, theme::kStone);
}

}  // namespace emberwing
