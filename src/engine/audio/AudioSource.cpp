/*
 * Forwards playback to the engine's Audio system and remembers only the latest play() voice, so
 * one-shots cannot be stopped from here.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/SceneObject.h"

namespace ew {

Audio* AudioSource::audio() const { return live() ? Audio::of(engine()) : nullptr; }

void AudioSource::playOneShot(ClipPtr oneShot, float volumeScale) {
  if (Audio* a = audio()) a->playOneShot(oneShot, volume * volumeScale);
}

void AudioSource::play() {
  Audio* a = audio();
  if (!a) return;
  a->stop(voice_);
  voice_ = loop ? a->playLoop(clip, volume) : a->playOneShot(clip, volume);
}

void AudioSource::setVolume(float v) {
  volume = v;
  if (Audio* a = Audio::of(engine())) a->setVolume(voice_, v);
}

void AudioSource::stop() {
  // Skips the live() check in audio(), so a source that is no longer live can still end its voice.
  if (Audio* a = Audio::of(engine())) a->stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  const Audio* a = Audio::of(engine());
  return a && a->isPlaying(voice_);
}

}  // namespace ew
