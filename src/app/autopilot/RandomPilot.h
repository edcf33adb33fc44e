#pragma once
// A careless pilot for the gameplay scene: it presses the calibration button, then every little
// while grabs a new random device tilt, stick position, speed-up hold and now and then a boost,
// only through the player's controls. Used to check that no way of flying leaves the course.
#include <cstdint>
#include <random>

#include "engine/core/Engine.h"

namespace emberwing {

class RandomPilot : public ew::System {
 public:
  ew::SystemPhase phase() const override { return ew::SystemPhase::Pilot; }
  RandomPilot(ew::Engine& engine, uint32_t seed);  // registers itself and its Input frame hook
  ~RandomPilot() override;
  RandomPilot(const RandomPilot&) = delete;
  RandomPilot& operator=(const RandomPilot&) = delete;

  bool calibrated() const { return calibrated_; }

 private:
  void frame();
  void pickControls();

  ew::Engine& engine_;
  std::mt19937 rng_;
  int hook_ = -1;
  const void* scene_ = nullptr;
  int64_t sceneFrames_ = 0;
  int framesLeft_ = 0;  // until the next change of mind
  bool calibrated_ = false;
};

}  // namespace emberwing
