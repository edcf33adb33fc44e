#pragma once
// The audio system: starts one-shot voices, holds the global audio pause and keeps a short
// history of what was started. Headless it uses a null back end that plays nothing but keeps
// the same voices, so tests see what would be heard.
//
// Construct it after the Engine and destroy it before (it registers itself as a System):
//   ew::Audio audio(engine, !headless);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace ew {

// Every voice plays on one of two buses, each with a volume of its own that the player sets:
// music, and everything else.
enum class AudioBus { Effects, Music };

class Audio : public System {
 public:
  SystemPhase phase() const override { return SystemPhase::Sound; }
  // withDevice = false: the null back end. true: SDL_mixer on the default device; if that cannot
  // be opened, one line is logged and the null back end is used instead.
  explicit Audio(Engine& engine, bool withDevice);
  ~Audio() override;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  static Audio* of(Engine& engine) { return engine.system<Audio>(); }

  // Starts `clip` on a voice of its own at `volume` (clamped to 0..1); it overlaps every other
  // voice and cuts none off. Returns 0 (and starts nothing) for a null clip or while paused: a
  // sound asked for during the pause is never heard, not even after it.
  VoiceId playOneShot(const ClipPtr& clip, float volume = 1.f, AudioBus bus = AudioBus::Effects);
  // Starts `clip` repeating on a voice of its own until stopped; refused (0) like a one-shot.
  VoiceId playLoop(const ClipPtr& clip, float volume = 1.f, AudioBus bus = AudioBus::Effects);
  // Changes a looping voice's volume while it sounds (clamped to 0..1).
  void setVolume(VoiceId voice, float volume);
  // A bus's volume (0..1, default 1) scales every voice on it; the looping ones change at once.
  void setBusVolume(AudioBus bus, float volume);
  float busVolume(AudioBus bus) const { return bus == AudioBus::Music ? musicVolume_ : effectsVolume_; }
  // The volume a looping voice was last given; 0 for any other voice.
  float loopVolume(VoiceId voice) const;
  void stop(VoiceId voice);
  bool isPlaying(VoiceId voice) const;

  // The global audio pause: while on, nothing new is heard and the sounding voices hold where
  // they are, resuming when it goes off. Not stored: the game sets it again from its settings.
  void setPaused(bool paused);
  bool paused() const { return paused_; }

  struct Played {
    std::string clip;
    float volume;
    int64_t frame;  // engine frame in which it started
  };
  static constexpr size_t kHistoryLength = 256;
  // The last kHistoryLength voices started, oldest first.
  const std::vector<Played>& history() const { return history_; }
  // Makes a clip on a worker thread, for clips too long to make inside a frame (the music), and
  // hands it to `ready` on the main thread in a coming frame (through Engine::post); the call is
  // dropped if `owner` has ended by then. The workers are joined when the audio system goes.
  void makeClip(std::function<ClipPtr()> make, Ref<Component> owner, std::function<void(ClipPtr)> ready);

  int64_t startedCount() const { return started_; }           // all voices ever started
  int64_t blockedWhilePaused() const { return blocked_; }      // one-shots refused by the pause
  int voicesPlaying() const { return backend_->voices(); }
  bool hasDevice() const { return backend_->hasDevice(); }

  void beginFrame() override;

 private:
  struct Loop {
    float volume;  // as the caller gave it, before the bus
    AudioBus bus;
  };
  VoiceId startVoice(const ClipPtr& clip, float volume, bool loop, AudioBus bus);
  void remember(const AudioClip& clip, float volume);

  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  bool paused_ = false;
  VoiceId lastVoice_ = 0;
  std::unordered_map<VoiceId, Loop> loops_;  // the looping voices
  float effectsVolume_ = 1.f, musicVolume_ = 1.f;
  std::vector<Played> history_;
  int64_t started_ = 0;
  int64_t blocked_ = 0;
  std::vector<std::thread> makers_;
};

}  // namespace ew
