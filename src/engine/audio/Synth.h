#pragma once
// Small DSP helpers for synthesising sound effects: oscillators, envelopes, noise, filters and the
// final conversion to 16-bit PCM. Buffers hold float samples in -1..1 at one sample rate.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace ew::synth {

using Buffer = std::vector<float>;

inline constexpr int kRate = 44100;
inline constexpr float kPi = 3.14159265358979f;

// Number of samples in `seconds` at the synthesis rate.
size_t frames(float seconds);

// Deterministic white noise (xorshift32): the same seed gives the same sequence on every platform.
class Noise {
 public:
  explicit Noise(uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
  float next();  // uniform in -1..1

 private:
  uint32_t state_;
};

// A sine whose frequency glides exponentially from `fromHz` to `toHz` over the buffer.
Buffer sineSweep(size_t n, float fromHz, float toHz, float phase = 0.f);
inline Buffer sine(size_t n, float hz) { return sineSweep(n, hz, hz); }
Buffer noise(size_t n, uint32_t seed);

// Envelopes, multiplied in place.
void applyExpDecay(Buffer& b, float tauSeconds, size_t startAt = 0);  // 1 → e^-t/tau from startAt; 0 before
void applyAttack(Buffer& b, float seconds);                            // linear rise from 0
void applyFadeOut(Buffer& b, float seconds);                           // linear fall to 0 at the end
// A swell: sin² rising to its peak at `peakAt` (fraction of the length) and falling back to 0.
void applySwell(Buffer& b, float peakAt);

// One-pole low-pass / high-pass at a fixed cutoff.
void lowPass(Buffer& b, float cutoffHz);
void highPass(Buffer& b, float cutoffHz);
// Low-pass whose cutoff glides exponentially from `fromHz` to `toHz`.
void lowPassSweep(Buffer& b, float fromHz, float toHz);
// Two-pole band-pass (constant peak gain) whose centre follows `centreHz(fraction of the length)`.
template <class Fn>
void bandPassSweep(Buffer& b, float q, Fn&& centreHz);

// Adds `src` (scaled by `gain`) into `dst` from sample `at`, growing `dst` when needed.
void mixInto(Buffer& dst, const Buffer& src, float gain = 1.f, size_t at = 0);
// Scales so the loudest sample reaches `peak` (a silent buffer stays silent).
void normalise(Buffer& b, float peak);
// Converts to a named 16-bit clip, clamping every sample to the 16-bit range.
AudioClip toClip(const Buffer& b, const char* name);

// A RIFF/WAVE (PCM, 16-bit, mono) image of the clip.
std::vector<uint8_t> encodeWav(const AudioClip& clip);
bool writeWav(const std::filesystem::path& path, const AudioClip& clip);

// ---------------------------------------------------------------------------------------------

// Band-pass from the RBJ cookbook, recomputed every 64 samples so the sweep stays cheap.
template <class Fn>
void bandPassSweep(Buffer& b, float q, Fn&& centreHz) {
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  float b0 = 0, b2 = 0, a1 = 0, a2 = 0;
  const float n = float(b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    if (i % 64 == 0) {
      const float f = centreHz(float(i) / n);
      const float w = 2.f * kPi * f / float(kRate);
      const float alpha = std::sin(w) / (2.f * q);
      const float a0 = 1.f + alpha;
      b0 = alpha / a0;
      b2 = -alpha / a0;
      a1 = -2.f * std::cos(w) / a0;
      a2 = (1.f - alpha) / a0;
    }
    const float x = b[i];
    const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    b[i] = y;
  }
}

}  // namespace ew::synth
