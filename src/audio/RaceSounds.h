#pragma once
// The race's event sounds, each in one place with its level. The impacts and the fanfares go
// through the sound-effect player at its one volume; the lighter cues (a fireball leaving, a
// turret shot hissing past) are quieter voices of their own. With no player or no audio system
// each is skipped.
namespace ew {
class Engine;
}

namespace emberwing::racesound {

inline constexpr float kLaunchVolume = 0.5f;  // a fireball leaving the fire point
inline constexpr float kPassVolume = 0.35f;   // a turret shot hissing past
// Within this distance of the dragon a turret shot that turns away is heard going by.
inline constexpr float kPassRange = 150.f;

void obstacleImpact(ew::Engine& engine);     // rock struck: the explosion
void fireballLaunch(ew::Engine& engine);     // the fire control fired
void fireballHitsRival(ew::Engine& engine);  // a fireball found a rival: the round thump
void shotHits(ew::Engine& engine);           // a turret shot struck the dragon: the clang
void shotPasses(ew::Engine& engine);         // a turret shot went by

}  // namespace emberwing::racesound
