#include "engine/audio/ClipRecipes.h"

#include <cmath>

#include "engine/audio/Synth.h"

namespace ew::recipes {

using namespace ew::synth;

namespace {

constexpr float kPeak = 0.84f;  // about -1.5 dBFS: loud, never clipping

// A bell-like note: a fundamental and a slightly sharp octave that fades faster, as struck metal does.
Buffer bell(float hz, float seconds, float tau) {
  const size_t n = frames(seconds);
  Buffer low = sine(n, hz);
  applyExpDecay(low, tau);
  Buffer high = sine(n, hz * 2.005f);
  applyExpDecay(high, tau * 0.45f);
  Buffer third = sine(n, hz * 3.01f);
  applyExpDecay(third, tau * 0.2f);
  mixInto(low, high, 0.45f);
  mixInto(low, third, 0.12f);
  applyAttack(low, 0.003f);
  return low;
}

AudioClip finish(Buffer b, const char* name, float fadeOut = 0.01f) {
  applyAttack(b, 0.001f);
  applyFadeOut(b, fadeOut);
  normalise(b, kPeak);
  return toClip(b, name);
}

}  // namespace

AudioClip click() {
  const size_t n = frames(0.045f);
  Buffer tick = noise(n, 0xC11Cu);
  highPass(tick, 2500.f);
  applyExpDecay(tick, 0.004f);
  Buffer blip = sineSweep(n, 2100.f, 1500.f);
  applyExpDecay(blip, 0.012f);
  mixInto(blip, tick, 0.6f);
  return finish(std::move(blip), "click", 0.008f);
}

AudioClip chime() {
  Buffer b = bell(1046.5f, 0.9f, 0.3f);  // C6
  return finish(std::move(b), "chime", 0.05f);
}

AudioClip chimeUp() {
  // C6, E6, G6 struck 0.11 s apart, each ringing on under the next.
  Buffer b;
  const float notes[] = {1046.5f, 1318.5f, 1568.0f};
  for (int i = 0; i < 3; ++i) mixInto(b, bell(notes[i], 0.95f - 0.11f * float(i), 0.25f), 1.f, frames(0.11f * float(i)));
  return finish(std::move(b), "chimeUp", 0.05f);
}

AudioClip explosion() {
  const float seconds = 1.2f;
  const size_t n = frames(seconds);
  Buffer burst = noise(n, 0xB00Au);
  lowPassSweep(burst, 2400.f, 180.f);
  lowPass(burst, 1800.f);
  applyExpDecay(burst, 0.32f);
  Buffer rumble = sineSweep(n, 95.f, 34.f);
  applyExpDecay(rumble, 0.45f);
  mixInto(burst, rumble, 0.35f);
  applyAttack(burst, 0.006f);
  return finish(std::move(burst), "explosion", 0.15f);
}

AudioClip whoosh() {
  const size_t n = frames(0.75f);
  Buffer air = noise(n, 0x5A5Au);
  // The band rises toward the peak of the swell and falls past it, like air rushing by.
  bandPassSweep(air, 1.2f, [](float t) { return 450.f + 1500.f * std::sin(kPi * t); });
  applySwell(air, 0.4f);
  return finish(std::move(air), "whoosh", 0.02f);
}

AudioClip fireball() {
  const size_t n = frames(0.8f);
  Buffer roar = noise(n, 0xF1AEu);
  bandPassSweep(roar, 0.9f, [](float t) { return 2600.f * std::pow(0.2f, t); });  // 2600 → 520 Hz
  Buffer crackle = noise(n, 0xC4AC);
  highPass(crackle, 3000.f);
  // Sparse crackle: keep only the rare loud noise samples.
  for (float& s : crackle) s = std::fabs(s) > 0.97f ? s : 0.f;
  Buffer body = sineSweep(n, 140.f, 60.f);
  mixInto(roar, body, 0.25f);
  mixInto(roar, crackle, 0.5f);
  applyAttack(roar, 0.025f);
  applyExpDecay(roar, 0.28f);
  return finish(std::move(roar), "fireball", 0.06f);
}

AudioClip coin() {
  // B5 then E6: the short up-step of a pickup. A touch of third harmonic gives it some sparkle.
  Buffer b;
  auto tone = [](float hz, float seconds, float tau) {
    const size_t n = frames(seconds);
    Buffer t = sine(n, hz);
    mixInto(t, sine(n, hz * 3.f), 0.15f);
    applyExpDecay(t, tau);
    applyAttack(t, 0.002f);
    return t;
  };
  Buffer first = tone(987.8f, 0.085f, 0.2f);
  applyFadeOut(first, 0.006f);
  mixInto(b, first);
  mixInto(b, tone(1318.5f, 0.38f, 0.12f), 1.f, frames(0.075f));
  return finish(std::move(b), "coin", 0.03f);
}

AudioClip hit() {
  const size_t n = frames(0.32f);
  Buffer thump = sineSweep(n, 170.f, 48.f);
  applyExpDecay(thump, 0.09f);
  Buffer smack = noise(n, 0x417u);
  lowPass(smack, 1400.f);
  applyExpDecay(smack, 0.025f);
  mixInto(thump, smack, 0.8f);
  return finish(std::move(thump), "hit", 0.03f);
}

}  // namespace ew::recipes
