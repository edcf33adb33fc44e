/*
 * Fails the race when an opponent enters the finish trigger before the player's dragon, raising
 * the fail note and both fail flags.
 */
#include "race/CompleteLevel.h"

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "platform/path/PathMover.h"
#include "race/RaceOutcome.h"
#include "race/RivalNumber.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace emberwing {

void CompleteLevel::onTriggerEnter(ew::SceneObject& other) {
  if (other.compareTag(tag::Bullet)) playerFinished_ = true;
  if (playerFinished_ || !other.get<platform::PathMover>() || !other.compareTag(tag::oppo)) return;
  const RivalNumber* rival = other.get<RivalNumber>();
  // A rival without a RivalNumber is noted as 0.
  FailNote::raise(FailCause::RivalFirst, rival ? rival->number : 0);
  gameState.GameBehaviour.Lfail = FlagsRaised::Lfail = true;
  ew::log(other.tag());
}

}  // namespace emberwing
