/*
 * Turns requests for sounds into numbered voices on one back end, either the mixer device or a
 * silent one. Starting a voice checks the clip and the pause, multiplies the volume by that of its
 * bus and notes the voice in a bounded history. Loops also keep their unscaled volume, so a later
 * change to the voice or its bus can recompute what is heard.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <exception>

#include "engine/log/Log.h"

namespace ew {

Audio::Audio(Engine& engine, bool withDevice) : engine_(engine) {
  if (withDevice) backend_ = makeMixerBackend();
  if (!backend_) backend_ = makeNullBackend();
  engine_.addSystem(this);
}

Audio::~Audio() {
  // Workers use this object and the engine, so they must end first; destroying a joinable
  // std::thread would also terminate the program.
  for (std::thread& t : makers_) t.join();
  engine_.removeSystem(this);
  backend_.reset();
}

void Audio::makeClip(std::function<ClipPtr()> make, Ref<Component> owner, std::function<void(ClipPtr)> ready) {
  makers_.emplace_back([this, make = std::move(make), owner = std::move(owner), ready = std::move(ready)]() mutable {
    ClipPtr clip;
    try {
      clip = make();
    } catch (const std::exception&) {
      log("A sound could not be made");  // the game goes on without it
      return;
    }
    engine_.post(std::move(owner), [ready = std::move(ready), clip = std::move(clip)] { ready(clip); });
  });
}

VoiceId Audio::playOneShot(const ClipPtr& clip, float volume, AudioBus bus) { return startVoice(clip, volume, false, bus); }

VoiceId Audio::playLoop(const ClipPtr& clip, float volume, AudioBus bus) { return startVoice(clip, volume, true, bus); }

// Both kinds of voice: nothing starts while audio is paused (counted as blocked).
VoiceId Audio::startVoice(const ClipPtr& clip, float volume, bool loop, AudioBus bus) {
  if (!clip) return 0;
  if (paused_) {
    ++blocked_;
    return 0;
  }
  volume = std::clamp(volume, 0.f, 1.f);
  // The id is used up even if the back end refuses the voice, so ids may skip but are not reused,
  // and 0 stays free for no voice.
  const VoiceId id = ++lastVoice_;
  const float heard = volume * busVolume(bus);
  if (!(loop ? backend_->startLoop(clip, heard, id) : backend_->start(clip, heard, id))) return 0;
  // Stored before bus scaling: 0.5 on a bus at 0.4 sounds at 0.2, and at 0.5 again once the bus
  // returns to 1.
  if (loop) loops_[id] = {volume, bus};
  remember(*clip, volume);
  return id;
}

void Audio::setVolume(VoiceId voice, float volume) {
  auto it = loops_.find(voice);
  if (it == loops_.end()) return;
  it->second.volume = std::clamp(volume, 0.f, 1.f);
  backend_->setVolume(voice, it->second.volume * busVolume(it->second.bus));
}

float Audio::loopVolume(VoiceId voice) const {
  auto it = loops_.find(voice);
  return it == loops_.end() ? 0.f : it->second.volume;
}

void Audio::setBusVolume(AudioBus bus, float volume) {
  (bus == AudioBus::Music ? musicVolume_ : effectsVolume_) = std::clamp(volume, 0.f, 1.f);
  // One-shots are not in loops_, so those already sounding keep the level they started with.
  for (const auto& [id, loop] : loops_)
    if (loop.bus == bus) backend_->setVolume(id, loop.volume * busVolume(bus));
}

void Audio::stop(VoiceId voice) {
  if (!voice) return;
  backend_->stop(voice);
  loops_.erase(voice);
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
