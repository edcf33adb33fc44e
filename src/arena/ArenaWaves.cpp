/*
 * Runs the waves from two lists: the game times of spawns still due and references to the dragons
 * flying. Each update clears out the fallen, queues their replacements, spawns what is due, and
 * starts the next wave once both lists are empty.
 */
#include "arena/ArenaWaves.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace emberwing {

int ArenaWaves::waveSize() const { return std::min(1 + wave_, MaxAlive); }

int ArenaWaves::alive() const {
  return int(std::count_if(flying_.begin(), flying_.end(), [](const ew::Ref<ew::SceneObject>& r) { return bool(r); }));
}

void ArenaWaves::start() {
  if (Spawners.empty() || !Dragon) {
    ew::log("Arena: no spawners or no dragon to spawn");
    return;
  }
  startWave();
}

void ArenaWaves::startWave() {
  ++wave_;
  spawnedThisWave_ = 0;
  const double now = time().time;
  for (int i = 0; i < waveSize(); ++i) {
    // Wave 3 has size 4, so with the default delay its spawns fall due 4.0, 4.4, 4.8 and 5.2
    // seconds from now.
    due_.push_back(now + (wave_ == 1 ? 0.0 : WaveDelay) + 0.4 * i);
    ++spawnedThisWave_;
  }
}

void ArenaWaves::forgetFallen() {
  const size_t before = flying_.size();
  std::erase_if(flying_, [](const ew::Ref<ew::SceneObject>& r) { return !r; });
  const int fallen = int(before - flying_.size());
  // Wave 1 queues 2 dragons, so the first loss brings a third and later losses bring none.
  for (int i = 0; i < fallen && spawnedThisWave_ < waveSize() + 1; ++i) {
    due_.push_back(time().time + RespawnDelay);
    ++spawnedThisWave_;
  }
}

void ArenaWaves::update() {
  if (Spawners.empty() || !Dragon) return;
  forgetFallen();
  const double now = time().time;
  const size_t due = size_t(std::count_if(due_.begin(), due_.end(), [&](double t) { return t <= now; }));
  std::erase_if(due_, [&](double t) { return t <= now; });
  for (size_t i = 0; i < due; ++i) spawnOne();
  if (flying_.empty() && due_.empty()) startWave();
}

void ArenaWaves::spawnOne() {
  // Tries each spawner at most once, skipping null ones; if all are null, nothing spawns and the
  // serial stays put.
  for (size_t tries = 0; tries < Spawners.size(); ++tries) {
    ew::SceneObject* at = Spawners[nextSpawner_ % Spawners.size()].get();
    ++nextSpawner_;
    if (!at) continue;
    const ew::Transform& t = at->transform();
    flying_.push_back(ew::ref(engine().spawn(Dragon(serial_++), t.position(), t.rotation())));
    return;
  }
}

}  // namespace emberwing
