// The SDL_mixer back end: one mixer channel per voice; when every channel is busy the channel
// count doubles, so one-shots always overlap and never cut each other off.
#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/MixBus.h"
#include "engine/audio/Synth.h"
#include "engine/log/Log.h"

namespace ew {

namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 512;

class MixerBackend : public AudioBackend {
 public:
  MixerBackend() {
    channels_.assign(size_t(Mix_AllocateChannels(kInitialChannels)), 0);
    int rate = 0, outChannels = 0;
    Uint16 format = 0;
    // The bus works on 16-bit samples; on a device that took another format the voices go in
    // at full gain and the device mixer's own clipping stays.
    if (Mix_QuerySpec(&rate, &format, &outChannels) && format == AUDIO_S16SYS) {
      gain_ = mixbus::kVoiceGain;
      Mix_SetPostMix(&MixerBackend::postMix, nullptr);
    }
  }

  ~MixerBackend() override {
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& [clip, entry] : chunks_) Mix_FreeChunk(entry.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool start(const ClipPtr& clip, float volume, VoiceId id) override { return startOn(clip, volume, id, 0); }
  bool startLoop(const ClipPtr& clip, float volume, VoiceId id) override { return startOn(clip, volume, id, -1); }

  void setVolume(VoiceId id, float volume) override {
    const int ch = channelOf(id);
    if (ch >= 0) Mix_Volume(ch, deviceVolume(volume));
  }

  void stop(VoiceId id) override {
    const int ch = channelOf(id);
    if (ch >= 0) Mix_HaltChannel(ch);
  }

  bool playing(VoiceId id) const override {
    const int ch = channelOf(id);
    return ch >= 0 && Mix_Playing(ch);
  }

  void setPaused(bool paused) override {
    if (paused)
      Mix_Pause(-1);
    else
      Mix_Resume(-1);
  }

  int voices() const override { return Mix_Playing(-1); }
  bool hasDevice() const override { return true; }

 private:
  // A voice enters the device mixer at the bus's voice gain; the post-mix pass makes it up.
  int deviceVolume(float volume) const { return int(volume * gain_ * MIX_MAX_VOLUME + 0.5f); }
  // The device stream is 16-bit (opened so below), interleaved stereo.
  static void postMix(void*, Uint8* stream, int bytes) {
    mixbus::process(reinterpret_cast<int16_t*>(stream), size_t(bytes) / sizeof(int16_t));
  }

  struct Entry {
    ClipPtr clip;  // held so the key's address is never reused by another clip
    Mix_Chunk* chunk;
  };

  // loops: 0 plays once, -1 repeats until halted.
  bool startOn(const ClipPtr& clip, float volume, VoiceId id, int loops) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return false;
    const int ch = freeChannel();
    if (ch < 0) return false;
    Mix_Volume(ch, deviceVolume(volume));  // before playing, so no sample sounds at the old volume
    if (Mix_PlayChannel(ch, chunk, loops) < 0) return false;
    channels_[size_t(ch)] = id;
    return true;
  }

  Mix_Chunk* chunkFor(const ClipPtr& clip) {
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
    // Loading through a WAV image lets SDL_mixer convert rate and channels to the device's.
    const std::vector<uint8_t> wav = synth::encodeWav(*clip);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    if (!chunk) {
      log("Could not prepare a sound clip for the audio device");
      return nullptr;
    }
    chunks_.emplace(clip.get(), Entry{clip, chunk});
    return chunk;
  }

  int freeChannel() {
    for (size_t i = 0; i < channels_.size(); ++i)
      if (!Mix_Playing(int(i))) return int(i);
    const int have = int(channels_.size());
    if (have >= kMaxChannels) {
      log("Every audio channel is busy; a sound was dropped");
      return -1;
    }
    channels_.resize(size_t(Mix_AllocateChannels(std::min(have * 2, kMaxChannels))), 0);
    return int(channels_.size()) > have ? have : -1;
  }

  int channelOf(VoiceId id) const {
    if (id == 0) return -1;
    const auto it = std::find(channels_.begin(), channels_.end(), id);
    return it == channels_.end() ? -1 : int(it - channels_.begin());
  }

  float gain_ = 1.f;               // the voices' gain into the device mixer
  std::vector<VoiceId> channels_;  // the voice last started on each channel
  std::unordered_map<const AudioClip*, Entry> chunks_;
};

// ALSA reports a missing sound card with a page of its own lines on stderr; the game says it once.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void silenceAlsa() { snd_lib_error_set_handler(ignoreAlsaMessage); }

}  // namespace

std::unique_ptr<AudioBackend> makeMixerBackend() {
  silenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("no audio device; running silent");
    return nullptr;
  }
  if (Mix_OpenAudio(synth::kRate, AUDIO_S16SYS, 2, 1024) != 0) {
    log("no audio device; running silent");
    // SDL audio stays up: quitting it waits for its device-watching thread, which looks every
    // 0.1 s, and the game would start that much later on a machine without sound.
    return nullptr;
  }
  return std::make_unique<MixerBackend>();
}

}  // namespace ew
