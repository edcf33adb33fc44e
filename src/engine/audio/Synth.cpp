/*
 * Builds sounds as float sample buffers and turns them into 16-bit clips or WAV bytes. Generators
 * create a buffer, envelopes and filters change it in place, and mixInto layers one on another.
 * Samples may pass ±1 while layers add up, so normalise belongs at the end, before toClip clamps
 * whatever is still outside.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace ew::synth {

size_t frames(float seconds) { return seconds > 0.f ? size_t(seconds * float(kRate) + 0.5f) : 0; }

// A xorshift step, scaled from the 32-bit state to -1..1. A state of zero would stay zero and
// yield only -1.
float Noise::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return float(state_) / 2147483648.f - 1.f;
}

Buffer sineSweep(size_t n, float fromHz, float toHz, float phase) {
  Buffer b(n);
  // Phase is accumulated in double so long clips keep their pitch exactly.
  double ph = phase;
  // The pitch glides by equal ratios in equal times: from 95 to 34 Hz it passes about 57 Hz
  // halfway, not 64.5. With a non-positive end the ratio is 0 and fromHz is held.
  const double ratio = (n > 1 && fromHz > 0.f && toHz > 0.f) ? std::log(double(toHz) / fromHz) : 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double t = n > 1 ? double(i) / double(n - 1) : 0.0;
    const double hz = double(fromHz) * std::exp(ratio * t);
    b[i] = float(std::sin(ph));
    ph += 2.0 * double(kPi) * hz / kRate;
    if (ph > 2.0 * kPi) ph -= 2.0 * double(kPi);
  }
  return b;
}

Buffer noise(size_t n, uint32_t seed) {
  Noise gen(seed);
  Buffer b(n);
  for (float& s : b) s = gen.next();
  return b;
}

void applyExpDecay(Buffer& b, float tauSeconds, size_t startAt) {
  // Per-sample factor that brings the gain to 1/e, about 0.37, after tauSeconds; the floor on tau
  // avoids dividing by zero.
  const float k = std::exp(-1.f / (std::max(tauSeconds, 1e-4f) * float(kRate)));
  float g = 1.f;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i < startAt) {
      b[i] = 0.f;
      continue;
    }
    b[i] *= g;
    g *= k;
  }
}

void applyAttack(Buffer& b, float seconds) {
  const size_t n = std::min(frames(seconds), b.size());
  for (size_t i = 0; i < n; ++i) b[i] *= float(i) / float(n);
}

void applyFadeOut(Buffer& b, float seconds) {
  const size_t n = std::min(frames(seconds), b.size());
  // Counts back from the end, so the last sample becomes exactly 0.
  for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= float(i) / float(n);
}

void applySwell(Buffer& b, float peakAt) {
  const float n = float(b.size());
  // Keeping the peak off both ends keeps p and 1 - p above zero for the divisions below. With p =
  // 0.4, t = 0.2 gives u = 0.5 and a gain of 0.5.
  const float p = std::clamp(peakAt, 0.05f, 0.95f);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = float(i) / n;
    const float u = t < p ? t / p : 1.f - (t - p) / (1.f - p);  // 0 → 1 → 0
    const float s = std::sin(0.5f * kPi * u);
    b[i] *= s * s;
  }
}

void lowPass(Buffer& b, float cutoffHz) { lowPassSweep(b, cutoffHz, cutoffHz); }

void lowPassSweep(Buffer& b, float fromHz, float toHz) {
  float y = 0.f;
  const float n = float(b.size());
  // Both cutoffs must be positive for the logarithm to be finite.
  const float ratio = std::log(toHz / fromHz);
  for (size_t i = 0; i < b.size(); ++i) {
    const float hz = fromHz * std::exp(ratio * float(i) / n);
    // One-pole smoothing coefficient, worked out again for each sample because the cutoff moves.
    const float a = 1.f - std::exp(-2.f * kPi * hz / float(kRate));
    y += a * (b[i] - y);
    b[i] = y;
  }
}

void highPass(Buffer& b, float cutoffHz) {
  const float rc = 1.f / (2.f * kPi * cutoffHz);
  const float dt = 1.f / float(kRate);
  const float a = rc / (rc + dt);
  float prevX = 0.f, y = 0.f;
  for (float& s : b) {
    // Feeds in only the change between samples, so a steady level dies away to zero.
    y = a * (y + s - prevX);
    prevX = s;
    s = y;
  }
}

void mixInto(Buffer& dst, const Buffer& src, float gain, size_t at) {
  // Only ever grows dst, filling any gap before `at` with silence, so a layer can start late or go
  // into an empty buffer.
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.f);
  for (size_t i = 0; i < src.size(); ++i) dst[at + i] += gain * src[i];
}

void normalise(Buffer& b, float peak) {
  float m = 0.f;
  for (float s : b) m = std::max(m, std::fabs(s));
  // A silent or empty buffer has no peak to divide by.
  if (m <= 0.f) return;
  const float g = peak / m;
  for (float& s : b) s *= g;
}

AudioClip toClip(const Buffer& b, const char* name) {
  AudioClip c;
  c.name = name;
  c.sampleRate = kRate;
  c.samples.reserve(b.size());
  // Scaling by 32767 keeps +1 within int16_t; -1 becomes -32767.
  for (float s : b) c.samples.push_back(int16_t(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f)));
  return c;
}

namespace {
// WAV stores numbers low byte first; shifting gives that order on any host.
void put16(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back(uint8_t(v & 0xff));
  o.push_back(uint8_t((v >> 8) & 0xff));
}
void put32(std::vector<uint8_t>& o, uint32_t v) {
  put16(o, v & 0xffff);
  put16(o, v >> 16);
}
void putTag(std::vector<uint8_t>& o, const char* tag) {
  for (int i = 0; i < 4; ++i) o.push_back(uint8_t(tag[i]));
}
}  // namespace

std::vector<uint8_t> encodeWav(const AudioClip& clip) {
  const uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
  const uint32_t rate = uint32_t(clip.sampleRate);
  std::vector<uint8_t> o;
  o.reserve(44 + dataBytes);
  putTag(o, "RIFF");
  // Counts everything after the first 8 bytes: 100 samples make 200 data bytes, 236 here and 244
  // in all.
  put32(o, 36 + dataBytes);
  putTag(o, "WAVE");
  putTag(o, "fmt ");
  put32(o, 16);
  put16(o, 1);         // PCM
  put16(o, 1);         // mono
  put32(o, rate);
  put32(o, rate * 2);  // bytes per second
  put16(o, 2);         // bytes per frame
  put16(o, 16);        // bits per sample
  putTag(o, "data");
  put32(o, dataBytes);
  for (int16_t s : clip.samples) put16(o, uint16_t(s));
  return o;
}

bool writeWav(const std::filesystem::path& path, const AudioClip& clip) {
  const auto bytes = encodeWav(clip);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

}  // namespace ew::synth
