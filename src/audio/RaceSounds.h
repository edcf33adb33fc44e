#pragma once
// The race's event sounds, each in one place with its level. The impacts go through the
// sound-effect player at its one volume; the lighter cues (a fireball leaving, a turret shot
// hissing past) are quieter voices of their own. The component listens to the race's cues while
// it exists; with no sound-effect player or no audio system a cue is silent.
#include "engine/core/Component.h"
#include "race/RaceCues.h"

namespace ew {
class Scene;
}

namespace emberwing {

class RaceSounds : public ew::Component {
 public:
  static constexpr float kLaunchVolume = 0.5f;  // a fireball leaving the fire point
  static constexpr float kPassVolume = 0.35f;   // a turret shot hissing past

  static void play(ew::Engine& engine, RaceCue cue);

  void onCreate() override;
  void onDestroy() override;

 private:
  static inline RaceSounds* owner_ = nullptr;
};

// Adds the race's sounds to `scene`.
void addRaceSounds(ew::Scene& scene);

}  // namespace emberwing
