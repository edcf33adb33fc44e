#include "menu/CarSelectionManager.h"

#include "engine/core/Engine.h"
#include "menu/MenuAudio.h"
#include "state/GameState.h"
#include "state/Prefs.h"

namespace emberwing {

void CarSelectionManager::start() {
  const int sound = prefInt(engine(), prefkey::soundGrid);
  if (sound >= 2) menuaudio::setPaused(engine(), true);
  if (sound >= 3) menuaudio::setPaused(engine(), false);
}

void CarSelectionManager::CarslectionBtn() { engine().loadScene(scene::MainMenu); }

void CarSelectionManager::SelectionBack() { engine().loadScene(scene::MainMenu); }

}  // namespace emberwing
