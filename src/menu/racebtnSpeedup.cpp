/*
 * Copies the hold button's pressed state through to the shared game state.
 */
#include "menu/racebtnSpeedup.h"

namespace emberwing {

void racebtnSpeedup::pressChanged(bool down) { is_Touched = down; }

}  // namespace emberwing
