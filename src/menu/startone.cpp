/*
 * Schedules nxt once at start; nxt then opens the next scene.
 */
#include "menu/startone.h"

#include "engine/core/Engine.h"
#include "state/Names.h"

namespace emberwing {

void startone::start() { invoke(&startone::nxt, kSeconds); }

void startone::nxt() { engine().loadScene(scene::AfterSplashIndex); }

}  // namespace emberwing
