#pragma once
// Runs a game's frames until what another thread hands back through the main-thread queue (the
// leaderboard client's results, the best times' writes) has arrived: bounded in wall time, since
// a worker may be slow to get the processor on a busy machine or under a sanitizer.
#include <chrono>
#include <thread>

#include "engine/core/Engine.h"

namespace emberwing::test {

// True once `done` holds after a frame; false when `bound` passed first. `pause` sleeps between
// frames, for waits where frames racing ahead would only burn the processor the worker needs.
template <class Pred>
bool framesUntil(ew::Engine& engine, Pred done, std::chrono::milliseconds bound,
                 std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < deadline) {
    engine.runFrame();
    if (done()) return true;
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
  return false;
}

}  // namespace emberwing::test
