#pragma once
// The game's master bus. Every voice enters the device mixer kVoiceGain down, so several loud
// voices at once sum well inside 16 bits (the device mixer clips a sum that overflows); after the
// mix the bus makes the level up again by kMakeUp through a soft limiter, whose output never
// reaches full scale: a loud moment is squeezed, it never clips.
//
// `render` mixes clips into a buffer by the same rule, so a test can hear what the device would
// play and check its peak.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace ew::mixbus {

inline constexpr float kVoiceGain = 0.3f;   // each voice's share of full scale on the device mixer
inline constexpr float kMakeUp = 2.f;       // the bus gain after the mix
inline constexpr float kKnee = 0.5f;        // the limiter passes samples below this untouched
inline constexpr float kCeiling = 0.94f;    // and bends the louder ones toward this, never past it

// The limiter on one sample (-1..1 full scale in, kCeiling at most out).
float limit(float x);
// Makes up and limits a mixed 16-bit stream in place (the device mixer's post-mix pass).
void process(int16_t* samples, size_t count);

struct Voice {
  ClipPtr clip;
  float volume = 1.f;   // as the game asks for it, 0..1
  size_t start = 0;     // first sample, at the clip's rate
  bool loop = false;
};
// `frames` samples of the mono mix of `voices`: each enters kVoiceGain down, the sum is clipped
// to 16 bits as the device mixer does, then the bus processes it.
std::vector<int16_t> render(const std::vector<Voice>& voices, size_t frames);
// The same sum with no bus at all: every voice at full gain, clipped to 16 bits.
std::vector<int16_t> renderUnbussed(const std::vector<Voice>& voices, size_t frames);

}  // namespace ew::mixbus
