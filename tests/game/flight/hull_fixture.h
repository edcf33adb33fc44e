#pragma once
// The player's dragon with its hull, flight model, input and kit player manager, plus the scene
// pieces the hull is configured with. Contacts are delivered inside a fixed step, as physics
// delivers them, by a small injector component.
#include "game/fresh_state.h"
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "flight/FlightSystem.h"
#include "flight/GameBehaviour.h"
#include "flight/PlayerController.h"
#include "platform/kit/PlayerManager.h"

namespace emberwing::test {

// Runs queued calls in the next fixed step, after the other components' fixed steps.
class ContactInjector : public ew::Component {
 public:
  std::vector<std::function<void()>> queued;
  void fixedUpdate() override {
    auto calls = std::move(queued);
    queued.clear();
    for (auto& c : calls) c();
  }
};

struct HullScene {
  FreshState fresh;  // first: fresh values before the scene is built
  ew::PrefStore store;
  ew::Engine engine;
  ew::SceneObject& dragon = engine.create("dragon");
  ew::RigidBody& body = dragon.add<ew::RigidBody>();
  FlightSystem& flight = dragon.add<FlightSystem>();
  PlayerController& player = dragon.add<PlayerController>();
  platform::PlayerManager& manager = dragon.add<platform::PlayerManager>();
  GameBehaviour& hull = dragon.add<GameBehaviour>();
  ew::SceneObject& model = dragon.addChild("model");
  ew::Animator& animator = model.add<ew::Animator>();
  ew::SceneObject& effectPoint = engine.create("spawnlocation");
  ew::SceneObject& extraCamera = engine.create("slowCamera");
  ew::SceneObject& view0 = engine.create("view0");
  ew::SceneObject& view1 = engine.create("view1");
  ew::Slider& healthBar = engine.create("health").add<ew::Slider>();
  ew::SceneObject& solid = engine.create("rock");
  ew::SceneObject& gate = engine.create("gate");
  ew::SceneObject& finish = engine.create("finish");
  ew::SceneObject& camZone = engine.create("camZone");
  ContactInjector& injector = engine.create("injector").add<ContactInjector>();
  std::vector<ew::SceneObject*> effects;

  explicit HullScene(double frameSeconds = 1.0 / 60.0) {
    engine.setClock(std::make_unique<ew::FixedClock>(frameSeconds));
    engine.setPrefs(&store);
    hull.Health = ew::ref(healthBar);
    healthBar.maxValue = 200.f;
    hull.spawnlocation = ew::ref(effectPoint);
    hull.whattospawn = {"hitEffect", [this](ew::SceneObject& o) { effects.push_back(&o); }};
    hull.DragoMesh = ew::ref(model);
    hull.Camera = ew::ref(extraCamera);
    hull.camerbtn = {ew::ref(view0), ew::ref(view1)};
    extraCamera.setActive(false);
    animator.setEnabled(false);
    solid.setTag("Hurdles");
    gate.setTag("Hurdles");
    finish.setTag("Lcom");
    camZone.setTag("Cam");
    effectPoint.transform().setPosition({1.f, 2.f, 3.f});
    dragon.transform().setPosition({0.f, 100.f, 1000.f});
    engine.runFrame();  // start: the input freezes the scene behind its panel
    player.Adjust();
  }

  // Delivers a physics contact with `other` in the next fixed step, and runs frames until it did.
  void contact(ew::SceneObject& other) { deliver([this, &other] { hull.onCollisionBegin(other); }); }
  void enter(ew::SceneObject& other) { deliver([this, &other] { hull.onTriggerEnter(other); }); }
  void leave(ew::SceneObject& other) { deliver([this, &other] { hull.onTriggerExit(other); }); }
  void deliver(std::function<void()> fn) {
    injector.queued.push_back(std::move(fn));
    for (int i = 0; i < 10 && !injector.queued.empty(); ++i) engine.runFrame();
  }
  bool controlsOn() const { return flight.enabled() && player.enabled() && manager.enabled(); }
  bool controlsOff() const { return !flight.enabled() && !player.enabled() && !manager.enabled(); }
};

}  // namespace emberwing::test
