#include "scenes/common/PlayerDragon.h"

#include "audio/FlightSounds.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "flight/FinishGlide.h"
#include "flight/FlightSystem.h"
#include "flight/GameBehaviour.h"
#include "flight/PlayerController.h"
#include "platform/kit/PlayerManager.h"
#include "platform/kit/WeaponLauncher.h"
#include "scenes/common/DragonBody.h"
#include "scenes/common/RaceFeel.h"
#include "presentation/HitSpark.h"
#include "state/Names.h"

namespace emberwing {

namespace {

ew::Template hitEffect() {
  return {"HitEffect", [](ew::SceneObject& o) {
            auto& e = o.add<ew::ParticleEmitter>();
            e.emitting = false;
            e.lifetime = 0.9f;
            e.speed = 40.f;
            e.spreadAngle = 180.f;
            e.startSize = 3.5f;
            e.endSize = 0.4f;
            e.drag = 1.5f;
            o.add<HitSpark>();
          }};
}

// The solid collider sits on the "Bullet" child (turret shots test that tag on what they touch);
// the dragon's root, which carries the rigid body, hears its contacts too.
void addBodyParts(ew::SceneObject& d) {
  d.addChild(kDragonTarget).setTag(tag::players);

  ew::SceneObject& mouth = d.addChild(kDragonMouth);
  mouth.transform().setLocalPosition({0.f, 1.f, 5.f});
  auto& launcher = mouth.add<platform::WeaponLauncher>();
  launcher.infiniteAmmo = true;  // fireballs come with the race content; until then a launch only counts
  launcher.fireRate = 0.25f;
}

ew::SceneObject& addHeadCamera(ew::SceneObject& d) {
  ew::SceneObject& head = d.addChild("HeadCam");
  head.transform().setLocalPosition({0.f, 2.6f, 4.5f});
  auto& cam = head.add<ew::Camera>();
  cam.depth = 1;
  cam.farPlane = 12000.f;
  // View 1 of the view toggle starts hidden: the chase view is the one to calibrate behind, also
  // when the stored toggle says the last request was already handled.
  head.setActive(false);
  return head;
}

void configureHull(ew::SceneObject& d, ew::SceneObject& model, const GameplayUi& ui, const DragonRefs& refs, ew::SceneObject& headCam) {
  auto& hull = d.add<GameBehaviour>();
  hull.Health = ew::ref(ui.health);
  hull.spawnlocation = ew::ref(d.findChild(kDragonMouth));
  hull.whattospawn = hitEffect();
  hull.DragoMesh = ew::ref(model);
  hull.Camera = ew::ref(refs.zoneCamera);
  hull.Btn = ew::clips::explosion();
  hull.camerbtn = {ew::ref(refs.views[0]), ew::ref(headCam)};
}

}  // namespace

void addPlayerControls(ew::SceneObject& d, ew::SceneObject& model, const GameplayUi& ui) {
  auto& flight = d.add<FlightSystem>();
  flight.Dragon = ew::ref(model);
  flight.BOOST = ew::ref(ui.boostCount);
  flight.BoostBtn = ew::ref(ui.boostButton);
  flight.Btn = ew::clips::whoosh();
  d.add<FlightSounds>().fullSpeed = FlightSystem::kBoostSpeed;

  auto& input = d.add<PlayerController>();
  input.PanelAdjust = ew::ref(ui.panelAdjust);
  input.GamePlay = ew::ref(ui.gamePlayPanel);
}

ew::SceneObject& buildPlayerDragon(ew::Scene& scene, int number, const GameplayUi& ui, const DragonRefs& refs) {
  ew::SceneObject& d = scene.create("Dragon" + std::to_string(number));
  ew::SceneObject& model = buildDragonBody(d, number, tag::Bullet);
  addBodyParts(d);
  ew::SceneObject& headCam = addHeadCamera(d);
  d.add<platform::PlayerManager>();

  addPlayerControls(d, model, ui);
  configureHull(d, model, ui, refs, headCam);
  d.add<FinishGlide>().hitBox = ew::ref(d.findChild(kDragonHitBox));
  addDragonFeel(d, model, number);
  d.setActive(false);  // the level start activates the one in play
  return d;
}

}  // namespace emberwing
