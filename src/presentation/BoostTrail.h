#pragma once
// A thin fiery contrail while a boost runs. The particles travel with the dragon and stream back
// from it (a boost outruns anything left in the air), so they draw a short ribbon that burns out.
//
// Scene configures: put it on children of the dragon at its wing tips, next to a ParticleEmitter
// (configure() adds both); it reads the flight model on the dragon above it.
#include "engine/core/Component.h"

namespace emberwing {

class BoostTrail : public ew::Component {
 public:
  // Sets up the emitter's look (call once when building).
  static void configure(ew::SceneObject& at);

  void update() override;
};

}  // namespace emberwing
