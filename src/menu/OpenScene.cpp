/*
 * Passes the scene name fixed at construction to the engine's loader.
 */
#include "menu/OpenScene.h"

#include "engine/core/Engine.h"

namespace emberwing {

void OpenScene::open() { engine().loadScene(target_); }

}  // namespace emberwing
