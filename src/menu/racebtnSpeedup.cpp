/*
 * Copies the button's hold state into the shared game state.
 */
#include "menu/racebtnSpeedup.h"
#include "state/GameState.h"

namespace emberwing {

void racebtnSpeedup::pressChanged(bool down) { gameState.racebtnSpeedup.is_Touched = down; }

}  // namespace emberwing
