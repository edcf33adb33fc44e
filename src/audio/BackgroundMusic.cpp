/*
 * Keeps one music component alive across scene loads and has it request its loop once, then start
 * the loop whenever it is ready, unpaused and not already playing.
 */
#include "audio/BackgroundMusic.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace emberwing {

void BackgroundMusic::onCreate() {
  if (BackgroundMusic* first = instance.get(); first && first != this) {
    engine().destroy(object());
    return;
  }
  instance = ew::ref(this);
  engine().keepAcrossLoads(object());
}

void BackgroundMusic::lateUpdate() {
  ew::Audio* audio = ew::Audio::of(engine());
  if (!audio) return;
  // The clip arrives through a callback, so loop_ can stay null for several frames; this flag
  // prevents a new request in each of them.
  if (!asked_) {
    asked_ = true;
    audio->makeClip(&ew::clips::musicLoop, ew::ref(this), [this](ew::ClipPtr clip) { loop_ = std::move(clip); });
  }
  if (!loop_ || audio->paused() || audio->isPlaying(voice_)) return;
  voice_ = audio->playLoop(loop_, volume, ew::AudioBus::Music);
}

void BackgroundMusic::stop() {
  if (ew::Audio* audio = ew::Audio::of(engine())) audio->stop(voice_);
  voice_ = 0;
}

}  // namespace emberwing

namespace emberwing {

ew::SceneObject& addBackgroundMusic(ew::Scene& scene) {
  ew::SceneObject& o = scene.create("Music");
  o.add<BackgroundMusic>();
  return o;
}

}  // namespace emberwing
