/*
 * Fires its burst once on start, then schedules its object's removal even without an emitter.
 */
#include "presentation/HitSpark.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEmitter.h"

namespace emberwing {

void HitSpark::start() {
  if (auto* e = object().get<ew::ParticleEmitter>()) e->burst(sparks);
  engine().destroy(object(), lifetime);
}

}  // namespace emberwing
