#pragma once
// A headless game for end-to-end tests: engine with a fixed 60 fps clock, in-memory preferences,
// input, touch controls, physics and the build list, opened on the gameplay scene.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "flight/FlightSystem.h"
#include "flight/GameBehaviour.h"
#include "flight/PlayerController.h"
#include "platform/touch/TouchControls.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/GameplayUi.h"
#include "scenes/SceneList.h"
#include "state/GameState.h"

namespace emberwing::test {

class HeadlessGame : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGameState();
    engine = std::make_unique<ew::Engine>(std::make_unique<ew::FixedClock>(1.0 / 60.0));
    engine->setPrefs(&prefs);
    input = std::make_unique<ew::Input>(*engine);
    touch = std::make_unique<platform::TouchControls>(*engine);
    physics = std::make_unique<ew::PhysicsWorld>(*engine);
    registerScenes(*engine);
  }
  void TearDown() override {
    engine->openEmptyScene();  // unloads the scene while the systems still exist
    extra.reset();             // systems go before the engine they registered with
    physics.reset();
    touch.reset();
    input.reset();
    engine.reset();
    resetGameState();
  }

  // Opens "GamePlay" on `level`, as the level grid starts it.
  void openGamePlay(int level = 1) {
    state::GuiManager::dragonlevel = level;
    engine->openScene(engine->buildIndexOf(scene::GamePlay));
    engine->runFrame();
  }
  FlightSystem* flight() const { return engine->findFirst<FlightSystem>(); }
  GameBehaviour* hull() const { return engine->findFirst<GameBehaviour>(); }
  ew::SceneObject* dragon() const {
    FlightSystem* f = flight();
    return f ? &f->object() : nullptr;
  }
  const CourseLayout* course() const {
    const CourseInfo* c = engine->findFirst<CourseInfo>();
    return c ? &c->layout : nullptr;
  }
  void calibrate() {
    ew::SceneObject* b = engine->findByName(kCalibrateButton);
    ASSERT_NE(b, nullptr);
    b->get<ew::Button>()->click();
  }
  // The level controller's view of the outcome: the failed panel is up; the finish was paid.
  bool failedPanelUp() const {
    const ew::SceneObject* p = engine->activeScene()->find(kFailedPanel);
    return p && p->activeSelf();
  }
  bool finishPaid() const { return prefs.getInt(prefkey::totalscore, 0) > 0; }
  // Runs frames until `done` holds or `maxFrames` ran; true when it held.
  template <class Pred>
  bool runUntil(Pred done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      engine->runFrame();
    }
    return done();
  }

  ew::PrefStore prefs;
  std::unique_ptr<ew::Engine> engine;
  std::unique_ptr<ew::Input> input;
  std::unique_ptr<platform::TouchControls> touch;
  std::unique_ptr<ew::PhysicsWorld> physics;
  std::unique_ptr<ew::System> extra;  // an autopilot, when a test installs one
};

}  // namespace emberwing::test
