#pragma once
// The moments of a race worth hearing, raised where they happen and heard by whoever listens
// (the race's sounds); with no listener a cue does nothing.
#include <functional>

namespace ew {
class Engine;
}

namespace emberwing {

enum class RaceCue {
  ObstacleImpact,     // rock struck
  FireballLaunch,     // the fire control fired
  FireballHitsRival,  // a fireball found a rival
  ShotHits,           // a turret shot struck the dragon
  ShotPasses,         // a turret shot that came close went by
};

struct RaceCues {
  // The one listener of the run (set by the race's sounds while they exist).
  static inline std::function<void(ew::Engine&, RaceCue)> listener;

  static void raise(ew::Engine& engine, RaceCue cue) {
    if (listener) listener(engine, cue);
  }
};

}  // namespace emberwing
