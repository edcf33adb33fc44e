/*
 * Stores the player's sound choice and turns it into the global audio pause, with one rule per
 * group of screens. Without an audio system the apply functions do nothing.
 */
#include "audio/SoundSetting.h"

#include "engine/audio/Audio.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

void storeSoundSetting(ew::Engine& engine, int code) {
  setPrefInt(engine, prefkey::soundMenu, code);
  setPrefInt(engine, prefkey::soundGrid, code);
}

void applyDragonScreenSound(ew::Engine& engine) {
  ew::Audio* audio = ew::Audio::of(engine);
  if (!audio) return;
  const int v = prefInt(engine, prefkey::soundMenu);
  if (v == 0) audio->setPaused(false);
  if (v == 2) audio->setPaused(true);
  if (v == 3) audio->setPaused(false);
}

void applyGridScreenSound(ew::Engine& engine) {
  ew::Audio* audio = ew::Audio::of(engine);
  if (!audio) return;
  const int v = prefInt(engine, prefkey::soundGrid);
  // A stored 3 passes both tests, so the pause goes on and is lifted again within this call.
  if (v >= 2) audio->setPaused(true);
  if (v > 2) audio->setPaused(false);
}

}  // namespace emberwing
