/*
 * Rereads the stored score each frame, so changes appear without notification; an unset text is
 * skipped.
 */
#include "presentation/ACHI.h"

#include "engine/core/Engine.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

void ACHI::show() {
  if (ew::Text* t = achii.get()) t->text = std::to_string(prefInt(engine(), prefkey::Completedscore));
}

}  // namespace emberwing
