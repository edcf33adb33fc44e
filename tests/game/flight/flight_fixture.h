#pragma once
// A player's dragon on a tiny scene: rigid body, flight model, an animated model, the boost label
// and button. One frame of 0.02 s is exactly one fixed step.
#include "game/fresh_state.h"
#include <memory>

#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "flight/FlightSystem.h"

namespace emberwing::test {

struct FlightScene {
  FreshState fresh;  // first: fresh values before the scene is built
  ew::PrefStore store;
  ew::Engine engine{std::make_unique<ew::FixedClock>(0.02)};
  ew::SceneObject& dragon = engine.create("dragon");
  ew::RigidBody& body = dragon.add<ew::RigidBody>();
  FlightSystem& flight = dragon.add<FlightSystem>();
  ew::SceneObject& model = dragon.addChild("model");
  ew::Animator& animator = model.add<ew::Animator>();
  ew::Text& label = engine.create("boostLabel").add<ew::Text>();
  ew::SceneObject& boostButton = engine.create("boostButton");

  FlightScene() {
    engine.setPrefs(&store);
    flight.Dragon = ew::ref(model);
    flight.BOOST = ew::ref(label);
    flight.BoostBtn = ew::ref(boostButton);
  }

  // Runs the first frame (start, the 0 s refill call) and settles at speed level `level`.
  void startAt(int level) {
    engine.runFrame();
    flight.speedtemporary = level;
  }
  void frames(int n) { engine.runFrames(n); }
};

}  // namespace emberwing::test
