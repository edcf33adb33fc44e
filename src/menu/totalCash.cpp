/*
 * Rebuilds the text from the stored cash on each update; without a text, nothing is read.
 */
#include "menu/totalCash.h"

#include "engine/core/Engine.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

void totalCash::update() {
  if (ew::Text* t = cashtotal.get()) t->text = "CASH :" + std::to_string(prefInt(engine(), prefkey::totalCash));
}

}  // namespace emberwing
