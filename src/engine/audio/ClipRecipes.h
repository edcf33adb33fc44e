#pragma once
// The recipes behind `clips::...`: each call synthesises a fresh clip (the `clips` functions cache
// one). Exposed so tests and tools can check that synthesis is deterministic.
#include "engine/audio/AudioClip.h"

namespace ew::recipes {
AudioClip click();
AudioClip chime();
AudioClip chimeUp();
AudioClip explosion();
AudioClip whoosh();
AudioClip fireball();
AudioClip coin();
AudioClip hit();
// Loops (seamless, longer than the effects): the wind bed and the music phrase.
AudioClip windLoop();
AudioClip musicLoop();
}  // namespace ew::recipes
