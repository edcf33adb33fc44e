#pragma once
// The one place that installs the engine systems the game runs with: the game itself, the
// end-to-end tests and the benchmarks all call it, so tests run what the game runs. The engine owns
// what is installed; each system declares the phase it runs in (ew::SystemPhase), so the order of
// the calls below only has to satisfy construction needs (the input before what hooks into it).
#include <string>

#include "app/Options.h"

namespace ew {
class Engine;
class Window;
}  // namespace ew

namespace emberwing {

// Installs physics, input, the input-script player (--input), UI, GUI, touch controls, audio,
// platform services, the simulated ad networks (unless --ads off), the autopilot (--autopilot),
// the recorder (--record) and, with a window, the renderer. `window` is null headless; it must
// outlive the engine. On failure returns false with a one-line message in `error` and the exit
// code in `exitCode`.
bool installSystems(ew::Engine& engine, const Options& options, ew::Window* window, std::string& error, int& exitCode);

}  // namespace emberwing
