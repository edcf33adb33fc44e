/*
 * Hides a spawn point's mesh at start, if it has one.
 */
#include "hud/Markers.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace emberwing {

void Spawner::start() {
  if (auto* r = object().get<ew::MeshRenderer>()) r->setEnabled(false);
}

}  // namespace emberwing
