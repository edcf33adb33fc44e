/*
 * Loads the stored best at start, then writes only when the score strictly exceeds it; a tie
 * stores nothing.
 */
#include "hud/BestScore.h"

#include "engine/core/Engine.h"
#include "hud/GameManager.h"
#include "state/Prefs.h"
#include "state/Names.h"

namespace emberwing {

void BestScore::start() { best_ = prefInt(engine(), Key.c_str()); }

void BestScore::update() {
  const GameManager* g = game.get();
  if (!g || g->Score <= best_) return;
  best_ = g->Score;
  setPrefInt(engine(), Key.c_str(), best_);
}

}  // namespace emberwing
