#include "menu/MenuAudio.h"

#include "engine/audio/Audio.h"

namespace emberwing::menuaudio {

// The persistent sound player is not part of this build yet; until it is, a click is silent.
void click(ew::Engine&) {}

void setPaused(ew::Engine& engine, bool paused) {
  if (ew::Audio* a = ew::Audio::of(engine)) a->setPaused(paused);
}

}  // namespace emberwing::menuaudio
