/*
 * Starts loading the main menu scene without blocking the current one.
 */
#include "menu/loading.h"

#include "engine/core/Engine.h"
#include "state/Names.h"

namespace emberwing {

void loading::MainMenu() { engine().loadSceneAsync(scene::MainMenu); }

}  // namespace emberwing
