/*
 * The click goes to the shared player instance and needs no engine; the pause goes to the given
 * engine's audio system.
 */
#include "menu/MenuAudio.h"

#include "audio/Bgsoundscript.h"
#include "engine/audio/Audio.h"

namespace emberwing::menuaudio {

void click(ew::Engine&) {
  if (Bgsoundscript* player = Bgsoundscript::Instance()) player->clicksoundplay();
}

void setPaused(ew::Engine& engine, bool paused) {
  if (ew::Audio* a = ew::Audio::of(engine)) a->setPaused(paused);
}

}  // namespace emberwing::menuaudio
