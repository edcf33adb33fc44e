/*
 * Switches on at most the first three listed opponents; a shorter list is logged and still
 * processed.
 */
#include "flight/enemyactive.h"

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"

namespace emberwing {

void enemyactive::enemyz() {
  if (enemys.size() < 3) ew::log("enemyactive needs three opponents in enemys");
  for (size_t i = 0; i < enemys.size() && i < 3; ++i)
    if (ew::SceneObject* e = enemys[i].get()) e->setActive(true);
}

}  // namespace emberwing
