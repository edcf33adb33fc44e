#include "race/CompleteLevel.h"

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "platform/path/PathMover.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace emberwing {

void CompleteLevel::onTriggerEnter(ew::SceneObject& other) {
  if (other.compareTag(tag::Bullet)) playerFinished_ = true;
  if (playerFinished_ || !other.get<platform::PathMover>() || !other.compareTag(tag::oppo)) return;
  gameState.GameBehaviour.Lfail = true;
  ew::log(other.tag());
}

}  // namespace emberwing
