#pragma once
// The arena's waves of AI dragons. Wave w (from 1) puts min(1 + w, MaxAlive) dragons in the air at
// once, one per spawner in turn; a dragon shot down is replaced at the next spawner RespawnDelay
// seconds later until the wave has flown one more than its size; when the last of them falls the
// next, bigger wave comes.
//
// Scene configures: Spawners, Dragon (makes the template of the n-th dragon of the run).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace emberwing {

class ArenaWaves : public ew::Component {
 public:
  std::vector<ew::Ref<ew::SceneObject>> Spawners;
  std::function<ew::Template(int serial)> Dragon;
  int MaxAlive = 8;
  float RespawnDelay = 3.f;  // seconds of game time
  float WaveDelay = 4.f;

  int wave() const { return wave_; }
  int waveSize() const;
  int alive() const;
  int spawnedTotal() const { return serial_; }
  // The dragons of this wave in the air (a fallen one reads as null until the next frame).
  const std::vector<ew::Ref<ew::SceneObject>>& flying() const { return flying_; }

  void start() override;
  void update() override;

 private:
  void startWave();
  void spawnOne();
  void forgetFallen();

  std::vector<ew::Ref<ew::SceneObject>> flying_;
  std::vector<double> due_;  // game times of the spawns still to come
  int wave_ = 0;
  int spawnedThisWave_ = 0;  // spawned or queued
  int serial_ = 0;
  size_t nextSpawner_ = 0;
};

}  // namespace emberwing
