#pragma once
// The race read-outs' colours: the player's, each rival's and the health bar's. The safe palette
// (for players who cannot tell red from green, or blue from purple) takes its colours from the
// Okabe-Ito set, which stays distinct under every common kind of colour blindness, each lightened
// enough to read on the dark strip.
#include <array>

#include "engine/math/Math.h"

namespace emberwing {

struct HudPalette {
  ew::Vec4 player;
  std::array<ew::Vec4, 3> rivals;
  ew::Vec4 health;
};

inline const HudPalette& hudPalette(bool colourBlindSafe) {
  static const HudPalette standard{{1.f, 0.6f, 0.15f, 1.f},
                                   {{{0.55f, 0.75f, 1.f, 1.f}, {0.6f, 1.f, 0.6f, 1.f}, {0.9f, 0.6f, 1.f, 1.f}}},
                                   {0.3f, 0.9f, 0.35f, 1.f}};
  static const HudPalette safe{{0.90f, 0.62f, 0.f, 1.f},                                                          // orange
                               {{{0.34f, 0.71f, 0.91f, 1.f}, {0.94f, 0.89f, 0.26f, 1.f}, {0.80f, 0.47f, 0.65f, 1.f}}},  // sky blue, yellow, reddish purple
                               {0.34f, 0.71f, 0.91f, 1.f}};
  return colourBlindSafe ? safe : standard;
}

}  // namespace emberwing
