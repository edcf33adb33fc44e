/*
 * Builds the game's own effects from sine waves and filtered noise, and borrows the click and the
 * explosion from the engine's clips. Each recipe shapes its layers, mixes them and passes the
 * result to finish. The static locals build a clip on the first call and hand the same one out
 * afterwards.
 */
#include "audio/GameSounds.h"

#include <memory>

#include "engine/audio/Synth.h"

namespace emberwing::sounds {

using namespace ew::synth;

namespace {

constexpr float kPeak = 0.8f;

// A soft plucked note: fundamental with a quieter octave and fifth, each fading.
Buffer pluck(float hz, float seconds, float tau) {
  const size_t n = frames(seconds);
  Buffer b = sine(n, hz);
  Buffer octave = sine(n, hz * 2.f);
  Buffer fifth = sine(n, hz * 3.f);
  // The overtones fade here and again with the whole mix below, so they die away sooner than the
  // fundamental and the note mellows as it rings.
  applyExpDecay(octave, tau * 0.5f);
  applyExpDecay(fifth, tau * 0.25f);
  mixInto(b, octave, 0.35f);
  mixInto(b, fifth, 0.1f);
  applyExpDecay(b, tau);
  applyAttack(b, 0.004f);
  return b;
}

ew::ClipPtr finish(Buffer b, const char* name, float fadeOut) {
  applyFadeOut(b, fadeOut);
  // Normalised after the mix and the fade, so the finished clip's peak is what reaches kPeak,
  // however many layers were added.
  normalise(b, kPeak);
  return std::make_shared<const ew::AudioClip>(toClip(b, name));
}

// Notes struck one after another, each ringing on under the next.
ew::ClipPtr phrase(std::initializer_list<float> notes, float gap, float tau, const char* name) {
  // Starts empty, so mixInto has to lengthen it as later notes arrive.
  Buffer b;
  int i = 0;
  for (float hz : notes) {
    const bool last = i == int(notes.size()) - 1;
    // With a gap of 0.12 four notes start at 0, 0.12, 0.24 and 0.36 s; the last runs 0.9 s, so the
    // phrase ends at 1.26 s.
    mixInto(b, pluck(hz, last ? 0.9f : 0.5f, last ? tau * 1.8f : tau), 1.f, frames(gap * float(i)));
    ++i;
  }
  return finish(std::move(b), name, 0.06f);
}

}  // namespace

ew::ClipPtr click() { return ew::clips::click(); }

ew::ClipPtr completed() {
  static const ew::ClipPtr c = phrase({523.25f, 659.25f, 783.99f, 1046.5f}, 0.12f, 0.22f, "completed");  // C5 E5 G5 C6
  return c;
}

ew::ClipPtr failed() {
  static const ew::ClipPtr c = phrase({392.f, 349.23f, 311.13f, 261.63f}, 0.17f, 0.2f, "failed");  // G4 F4 Eb4 C4
  return c;
}

ew::ClipPtr knife() {
  static const ew::ClipPtr c = [] {
    const size_t n = frames(0.5f);
    // Inharmonic partials, as a struck blade rings.
    Buffer b = sine(n, 1870.f);
    mixInto(b, sine(n, 2710.f), 0.6f);
    mixInto(b, sine(n, 4430.f), 0.35f);
    applyExpDecay(b, 0.11f);
    // The fixed seed makes the same scrape on each run. Its decay is far shorter than the ring's,
    // so it colours only the strike.
    Buffer scrape = noise(n, 0x6B1Fu);
    highPass(scrape, 4000.f);
    applyExpDecay(scrape, 0.015f);
    mixInto(b, scrape, 0.5f);
    applyAttack(b, 0.001f);
    return finish(std::move(b), "knife", 0.03f);
  }();
  return c;
}

ew::ClipPtr fruits() {
  static const ew::ClipPtr c = [] {
    const size_t n = frames(0.28f);
    // The falling pitch gives the thump its body; the low-passed noise below adds a dull, wet
    // edge.
    Buffer b = sineSweep(n, 320.f, 140.f);
    applyExpDecay(b, 0.06f);
    Buffer squish = noise(n, 0xF217u);
    lowPass(squish, 900.f);
    applyExpDecay(squish, 0.04f);
    mixInto(b, squish, 0.45f);
    applyAttack(b, 0.003f);
    return finish(std::move(b), "fruits", 0.03f);
  }();
  return c;
}

ew::ClipPtr explosion() { return ew::clips::explosion(); }

}  // namespace emberwing::sounds
