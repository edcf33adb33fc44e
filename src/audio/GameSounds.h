#pragma once
// The sound-effect player's six clips, synthesised once per run on first use.
#include "engine/audio/AudioClip.h"

namespace emberwing::sounds {
ew::ClipPtr click();      // interface buttons: a short tick
ew::ClipPtr completed();  // level completed: a rising major fanfare
ew::ClipPtr failed();     // level failed: a falling minor phrase
ew::ClipPtr knife();      // a sharp metallic clang
ew::ClipPtr fruits();     // a soft, round thump
ew::ClipPtr explosion();  // a low rumbling burst
}  // namespace emberwing::sounds
