/*
 * Turns presses into requests that GameBehaviour::viewToggle reads and then overwrites with 10.
 */
#include "flight/camerabtn.h"

#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

void camerabtn::start() {
  aa = 0;
  setPrefInt(engine(), prefkey::enemyactivez, 0);
}

void camerabtn::camerabtnz() {
  ++aa;
  setPrefInt(engine(), prefkey::enemyactivez, aa % 2 != 0 ? 1 : 0);
}

}  // namespace emberwing
