#include "menu/CarSelectionManager.h"

#include "engine/core/Engine.h"
#include "audio/SoundSetting.h"
#include "menu/MenuAudio.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace emberwing {

void CarSelectionManager::start() {
  applyGridScreenSound(engine());
  show(0);
}

void CarSelectionManager::CarslectionBtn() { backToGrid(); }

void CarSelectionManager::SelectionBack() { backToGrid(); }

// The picker is reached from the level grid's back control, so both ways out lead back to it.
void CarSelectionManager::backToGrid() {
  menuaudio::click(engine());
  gameState.CarSelectionManager.backToGrid = true;
  engine().loadScene(scene::MainMenu);
}

void CarSelectionManager::nextv() {
  menuaudio::click(engine());
  show(shown_ + 1);
}

void CarSelectionManager::previousv() {
  menuaudio::click(engine());
  show(shown_ - 1);
}

// The stands go round: past the last comes the first again.
void CarSelectionManager::show(int index) {
  const int n = int(Vehicles.size());
  if (n == 0) return;
  shown_ = ((index % n) + n) % n;
  for (int i = 0; i < n; ++i) setShown(Vehicles[size_t(i)], i == shown_);
  if (ew::Text* t = VehicleName.get(); t && size_t(shown_) < Names.size()) t->text = Names[size_t(shown_)];
}

}  // namespace emberwing
