/*
 * Simulates playback by keeping a list of voices with the seconds each has left. Starting a clip
 * adds an entry, and advance() counts entries down and drops finished ones. Time moves only
 * through advance(), so a voice that runs out disappears during that call.
 */
#include <algorithm>
#include <limits>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace ew {

namespace {

class NullBackend : public AudioBackend {
 public:
  bool start(const ClipPtr& clip, float, VoiceId id) override {
    if (clip->samples.empty()) return true;  // started and over at once
    voices_.push_back({id, double(clip->seconds())});
    return true;
  }
  bool startLoop(const ClipPtr& clip, float, VoiceId id) override {
    if (clip->samples.empty()) return false;  // nothing to repeat
    // Infinity less a finite step is still infinity, so a loop leaves only through stop().
    voices_.push_back({id, std::numeric_limits<double>::infinity()});
    return true;
  }
  void setVolume(VoiceId, float) override {}  // nothing sounds; the Audio system keeps the value
  void stop(VoiceId id) override {
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
  }
  bool playing(VoiceId id) const override {
    return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
  }
  void setPaused(bool paused) override { paused_ = paused; }
  int voices() const override { return int(voices_.size()); }
  void advance(double seconds) override {
    if (paused_) return;
    for (Voice& v : voices_) v.remaining -= seconds;
    // The tolerance absorbs rounding: ten steps of 0.1 taken from 1.0 leave about 1e-16, which
    // would otherwise keep the voice for another step.
    std::erase_if(voices_, [](const Voice& v) { return v.remaining <= 1e-9; });
  }

 private:
  struct Voice {
    VoiceId id;
    double remaining;
  };
  std::vector<Voice> voices_;
  bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> makeNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace ew
