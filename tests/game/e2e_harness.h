#pragma once
// A headless game for end-to-end tests: engine with a fixed 60 fps clock, in-memory preferences,
// the systems the game installs headless (the game's own installer) and the scene table.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/AppSystems.h"
#include "fresh_state.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "flight/FlightSystem.h"
#include "flight/GameBehaviour.h"
#include "flight/PlayerController.h"
#include "platform/touch/TouchControls.h"
#include "course/CourseInfo.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/common/GameplayUi.h"
#include "scenes/SceneList.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace emberwing::test {

class HeadlessGame : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh.emplace();
    engine = std::make_unique<ew::Engine>(std::make_unique<ew::FixedClock>(1.0 / 60.0));
    engine->setPrefs(&prefs);
    Options headless;
    headless.headless = true;
    std::string error;
    int exitCode = 0;
    ASSERT_TRUE(installSystems(*engine, headless, nullptr, error, exitCode)) << error;
    input = ew::Input::of(*engine);
    touch = engine->system<platform::TouchControls>();
    physics = engine->system<ew::PhysicsWorld>();
    registerScenes(*engine);
  }
  void TearDown() override {
    engine->openEmptyScene();  // unloads the scene while the systems still exist
    extra.reset();             // a test's own system goes before the engine it registered with
    engine.reset();
    fresh.reset();
  }

  // Opens "GamePlay" on `level`, as the level grid starts it.
  void openGamePlay(int level = 1) {
    gameState.GuiManager.dragonlevel = level;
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

  std::optional<FreshState> fresh;
  ew::PrefStore prefs;
  std::unique_ptr<ew::Engine> engine;
  ew::Input* input = nullptr;  // owned by the engine
  platform::TouchControls* touch = nullptr;
  ew::PhysicsWorld* physics = nullptr;
  std::unique_ptr<ew::System> extra;  // an autopilot, when a test installs one
};

}  // namespace emberwing::test
