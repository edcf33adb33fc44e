#include "engine/audio/Audio.h"

#include <algorithm>

namespace ew {

Audio::Audio(Engine& engine, bool withDevice) : engine_(engine) {
  if (withDevice) backend_ = makeMixerBackend();
  if (!backend_) backend_ = makeNullBackend();
  engine_.addSystem(this);
}

Audio::~Audio() {
  engine_.removeSystem(this);
  backend_.reset();
}

VoiceId Audio::playOneShot(const ClipPtr& clip, float volume) {
  if (!clip) return 0;
  if (paused_) {
    ++blocked_;
    return 0;
  }
  volume = std::clamp(volume, 0.f, 1.f);
  const VoiceId id = ++lastVoice_;
  if (!backend_->start(clip, volume, id)) return 0;
  remember(*clip, volume);
  return id;
}

void Audio::stop(VoiceId voice) {
  if (voice) backend_->stop(voice);
}

bool Audio::isPlaying(VoiceId voice) const { return voice && backend_->playing(voice); }

void Audio::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  backend_->setPaused(paused);
}

void Audio::beginFrame() { backend_->advance(engine_.time().unscaledDeltaTime); }

void Audio::remember(const AudioClip& clip, float volume) {
  ++started_;
  if (history_.size() >= kHistoryLength) history_.erase(history_.begin());
  history_.push_back({clip.name, volume, engine_.time().frameCount});
}

}  // namespace ew
