#pragma once
// The mute rule: a screen reads its stored sound setting and sets the global audio pause.
// Values of both keys: 0 never chosen, 2 muted, 3 sound on.
namespace ew {
class Engine;
}

namespace emberwing {

inline constexpr int kSoundMuted = 2, kSoundOn = 3;

// What a sound toggle stores: the player has one sound setting, so every toggle writes its code
// under both keys; each screen still reads only its own key with its own rule, and they agree.
void storeSoundSetting(ew::Engine& engine, int code);

// Dragon screens (main menu, gameplay), key "sound": 0 pause off, 2 on, 3 off, others unchanged.
void applyDragonScreenSound(ew::Engine& engine);
// Level grid and vehicle screens, key "Sound": on from 2 up, then off above 2 (so 0 leaves it).
void applyGridScreenSound(ew::Engine& engine);

}  // namespace emberwing
