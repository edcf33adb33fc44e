#pragma once
// Where the Audio system's voices go: nowhere (headless) or to an SDL_mixer device.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace ew {

using VoiceId = uint64_t;  // 0 = no voice

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts the clip on a voice of its own, never cutting off another. False when it cannot.
  virtual bool start(const ClipPtr& clip, float volume, VoiceId id) = 0;
  // Starts the clip repeating until stopped.
  virtual bool startLoop(const ClipPtr& clip, float volume, VoiceId id) = 0;
  virtual void setVolume(VoiceId id, float volume) = 0;  // a sounding voice's volume, 0..1
  virtual void stop(VoiceId id) = 0;
  virtual bool playing(VoiceId id) const = 0;
  virtual void setPaused(bool paused) = 0;
  virtual int voices() const = 0;       // voices still sounding (paused ones count)
  virtual void advance(double /*seconds*/) {}  // lets time pass where no device clock does
  virtual bool hasDevice() const { return false; }
};

// Plays nothing; each voice lasts as long as its clip and only while time advances unpaused.
std::unique_ptr<AudioBackend> makeNullBackend();
// Opens the default SDL_mixer device; null (and one log line) when that fails.
std::unique_ptr<AudioBackend> makeMixerBackend();

}  // namespace ew
