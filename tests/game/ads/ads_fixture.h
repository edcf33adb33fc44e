#pragma once
// A headless engine with the simulated ad networks: fixed 60 fps frames, in-memory preferences,
// input and the UI system (for the ads' overlays and close buttons). The networks' clock follows
// the frames, so a test moves time by running frames and every run of a seed is the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/AdsManager.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "platform/ads/sim/SimAdNetworks.h"
#include "platform/ads/sim/SimAdOverlay.h"
#include "scenes/SceneList.h"
#include "state/GameState.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing::test {

class AdsGame : public ::testing::Test {
 protected:
  static constexpr int kFps = 60;

  void SetUp() override {
    resetGameState();
    engine = std::make_unique<ew::Engine>(std::make_unique<ew::FixedClock>(1.0 / kFps));
    engine->setPrefs(&prefs);
    input = std::make_unique<ew::Input>(*engine);
    ui = std::make_unique<ew::UiSystem>(*engine);
    registerScenes(*engine);
  }
  void TearDown() override {
    ads.reset();  // the network thread stops before anything it could reach goes
    engine->openEmptyScene();
    extra.reset();
    ui.reset();
    input.reset();
    engine.reset();
    resetGameState();
  }

  // Installs the simulated networks with these --ads settings.
  void installAds(const std::string& settings) {
    platform::ads::SimConfig config;
    ASSERT_EQ(platform::ads::SimConfig::parse(settings, config), "");
    ads = std::make_unique<platform::ads::SimAdNetworks>(*engine, config);
  }
  // An empty scene holding one manager, as the start-up scene does.
  AdsManager& managerInEmptyScene() {
    engine->openEmptyScene("AdsTest");
    return engine->create("AdsManager").add<AdsManager>();
  }
  AdsManager* manager() const { return AdsManager::Instance(*engine); }

  template <class Pred>
  bool runUntil(Pred done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      engine->runFrame();
    }
    return done();
  }
  void runSeconds(double s) { engine->runFrames(int(s * kFps + 0.5)); }

  ew::Button* closeButton(const char* name) const {
    ew::SceneObject* o = engine->findByName(name);
    return o ? o->get<ew::Button>() : nullptr;
  }
  size_t overlaysOnScreen() const { return engine->findAll<platform::ads::SimAdOverlay>().size(); }
  int coins() const { return prefInt(*engine, prefkey::totalscore); }
  int marker() const { return prefInt(*engine, prefkey::rewardd); }
  void arm() { setPrefInt(*engine, prefkey::rewardd, 100); }

  ew::LogCapture log;
  ew::PrefStore prefs;
  std::unique_ptr<ew::Engine> engine;
  std::unique_ptr<ew::Input> input;
  std::unique_ptr<ew::UiSystem> ui;
  std::unique_ptr<platform::ads::SimAdNetworks> ads;
  std::unique_ptr<ew::System> extra;
};

}  // namespace emberwing::test
