#pragma once
// What the menus ask of the sound: the click of a control and the global audio pause. A game
// without a sound player or an audio system simply stays silent.
namespace ew {
class Engine;
}

namespace emberwing::menuaudio {

// The click of a menu control, through the persistent sound player.
void click(ew::Engine& engine);
// Switches the engine's global audio pause.
void setPaused(ew::Engine& engine, bool paused);

}  // namespace emberwing::menuaudio
