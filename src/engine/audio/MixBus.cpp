/*
 * Mixes voices into 16-bit mono and evens out the level with a make-up gain and soft limiter. The
 * last stage, process, works in place, so it serves both the device's mixed stream and the sum
 * made by render. The unbussed variant stops after the sum.
 */
#include "engine/audio/MixBus.h"

#include <algorithm>
#include <cmath>

namespace ew::mixbus {

float limit(float x) {
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  const float room = kCeiling - kKnee;
  // The curve leaves the knee at slope 1, so there is no kink; an input of 1.0 gives 0.5 + 0.44 *
  // tanh(0.5 / 0.44), about 0.858.
  const float bent = kKnee + room * std::tanh((a - kKnee) / room);
  return std::copysign(bent, x);
}

void process(int16_t* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const float x = float(samples[i]) / 32768.f * kMakeUp;
    samples[i] = int16_t(std::lround(limit(x) * 32767.f));
  }
}

namespace {

std::vector<int16_t> sum(const std::vector<Voice>& voices, size_t frames, float gain) {
  std::vector<int16_t> out(frames, 0);
  for (size_t i = 0; i < frames; ++i) {
    float acc = 0.f;
    for (const Voice& v : voices) {
      // Skipping i < v.start also keeps the unsigned subtraction below from wrapping.
      if (!v.clip || v.clip->samples.empty() || i < v.start) continue;
      size_t k = i - v.start;
      if (k >= v.clip->samples.size()) {
        if (!v.loop) continue;
        k %= v.clip->samples.size();
      }
      acc += float(v.clip->samples[k]) * std::clamp(v.volume, 0.f, 1.f) * gain;
    }
    out[i] = int16_t(std::clamp(acc, -32768.f, 32767.f));
  }
  return out;
}

}  // namespace

std::vector<int16_t> render(const std::vector<Voice>& voices, size_t frames) {
  std::vector<int16_t> out = sum(voices, frames, kVoiceGain);
  process(out.data(), out.size());
  return out;
}

std::vector<int16_t> renderUnbussed(const std::vector<Voice>& voices, size_t frames) { return sum(voices, frames, 1.f); }

}  // namespace ew::mixbus
