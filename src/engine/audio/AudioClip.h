#pragma once
// A sound clip held in memory as 16-bit mono PCM. The game's clips are synthesised at start-up,
// so the build ships no sound files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ew {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<int16_t> samples;  // mono
  float seconds() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.f; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// The game's sound effects. Each is synthesised once, deterministically, on first use; later calls
// return the same clip. All are shorter than 1.5 s, peak-normalised below full scale and fade in
// and out so they start and end without a click.
namespace clips {
ClipPtr click();      // interface button: a short tick
ClipPtr chime();      // a bell-like ding
ClipPtr chimeUp();    // a rising three-note chime (success)
ClipPtr explosion();  // a low rumbling burst
ClipPtr whoosh();     // air rushing past (boost)
ClipPtr fireball();   // a fireball launched
ClipPtr coin();       // a coin picked up
ClipPtr hit();        // a thump (impact)
// One of the above by its name ("click", "chime", ...), or null when unknown.
ClipPtr named(const std::string& name);
// The names `named` knows.
const std::vector<std::string>& names();
// Clips made to repeat seamlessly on a looping voice (not among the names above).
ClipPtr windLoop();   // air rushing by, a few seconds long
ClipPtr musicLoop();  // a quiet eight-second phrase
}  // namespace clips

}  // namespace ew
