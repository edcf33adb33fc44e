#include "menu/CarSelectionManager.h"

#include "engine/core/Engine.h"
#include "audio/SoundSetting.h"
#include "state/Names.h"

namespace emberwing {

void CarSelectionManager::start() { applyGridScreenSound(engine()); }

void CarSelectionManager::CarslectionBtn() { engine().loadScene(scene::MainMenu); }

void CarSelectionManager::SelectionBack() { engine().loadScene(scene::MainMenu); }

}  // namespace emberwing
