#pragma once
// A fiery trail from the dragon's tail while a boost runs. The particles stay where they were
// born, so at boost speed they draw a long ribbon behind the dragon that burns out in a moment.
//
// Scene configures: put it on a child of the dragon behind its tail, next to a ParticleEmitter;
// it reads the flight model on the dragon above it.
#include "engine/core/Component.h"

namespace emberwing {

class BoostTrail : public ew::Component {
 public:
  // Sets up the emitter's look (call once when building).
  static void configure(ew::SceneObject& at);

  void update() override;
};

}  // namespace emberwing
