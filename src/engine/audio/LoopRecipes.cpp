// The looping clips: a wind bed and a quiet music phrase. Both end where they begin, so a voice
// that repeats them has no seam.
#include <cmath>

#include "engine/audio/ClipRecipes.h"
#include "engine/audio/Synth.h"

namespace ew::recipes {

using namespace synth;

namespace {

// Blends the last `overlap` samples over the first ones and drops them: the end runs into the start.
Buffer seamless(Buffer b, size_t overlap) {
  if (overlap == 0 || b.size() <= 2 * overlap) return b;
  const size_t n = b.size() - overlap;
  for (size_t i = 0; i < overlap; ++i) {
    const float t = float(i) / float(overlap);
    b[i] = b[i] * t + b[n + i] * (1.f - t);
  }
  b.resize(n);
  return b;
}

float midiHz(int note) { return 440.f * std::pow(2.f, float(note - 69) / 12.f); }

}  // namespace

AudioClip windLoop() {
  Buffer air = noise(frames(3.5f), 0x3171u);
  lowPass(air, 700.f);
  Buffer hiss = noise(air.size(), 0x3172u);
  bandPassSweep(hiss, 1.5f, [](float t) { return 1200.f + 500.f * std::sin(2.f * kPi * t); });
  mixInto(air, hiss, 0.35f);
  air = seamless(std::move(air), frames(0.5f));
  normalise(air, 0.6f);
  return toClip(air, "windLoop");
}

AudioClip musicLoop() {
  // Eight seconds in A minor: a soft pad on Am F C G, two seconds each, and a plucked arpeggio.
  constexpr float kChord = 2.f, kStep = 0.25f;
  constexpr int kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 55, 64}, {55, 59, 62}};
  Buffer out(frames(4 * kChord + 0.5f), 0.f);
  for (int c = 0; c < 4; ++c) {
    const size_t at = frames(float(c) * kChord);
    for (int note : kChords[c]) {
      Buffer pad = sine(frames(kChord + 0.5f), midiHz(note - 12));
      applyAttack(pad, 0.4f);
      applyFadeOut(pad, 0.9f);
      mixInto(out, pad, 0.18f, at);
    }
    for (int s = 0; s < int(kChord / kStep); ++s) {
      const int note = kChords[c][s % 3] + (s % 4 == 3 ? 12 : 0);
      Buffer pluck = sine(frames(0.6f), midiHz(note + 12));
      applyAttack(pluck, 0.005f);
      applyExpDecay(pluck, 0.15f);
      mixInto(out, pluck, 0.12f, at + frames(float(s) * kStep));
    }
  }
  out = seamless(std::move(out), frames(0.5f));
  normalise(out, 0.5f);
  return toClip(out, "musicLoop");
}

}  // namespace ew::recipes
