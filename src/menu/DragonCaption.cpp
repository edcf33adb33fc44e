/*
 * Rewrites both captions on every update from the shown dragon's number and the stored unlocks, so
 * browsing and buying need not call it.
 */
#include "menu/DragonCaption.h"

#include "engine/core/Engine.h"
#include "menu/GuiManager.h"
#include "presentation/DragonModel.h"
#include "state/GameState.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

void DragonCaption::update() {
  const int n = gameState.GuiManager.dragon;
  if (n < 1 || n > 4) return;
  if (ew::Text* t = name.get()) t->text = dragonLook(n).name;
  ew::Text* p = price.get();
  if (!p) return;
  // Dragon 1 has no key; its null entry is not read because "FREE" is chosen first.
  static const char* const keys[] = {nullptr, prefkey::unlock2, prefkey::unlock3, prefkey::unlock4};
  if (n == 1) p->text = "FREE";
  else if (prefInt(engine(), keys[n - 1]) >= n) p->text = "OWNED";
  else p->text = std::to_string(GuiManager::kPrices[n - 1]) + " COINS";
}

}  // namespace emberwing
