#pragma once
// "Arena": a dogfight over an open valley. The chosen dragon (Plane_Player) fights growing waves
// of AI dragons (Plane_AI) that come out of four spawners around the battle centre; the combat
// HUD keeps the kills and score, and pauses on Escape.
namespace ew {
class Scene;
}

namespace emberwing {

inline constexpr char kBattleCenter[] = "BattleCenter";
inline constexpr char kArenaWaves[] = "Waves";
inline constexpr char kArenaHud[] = "GameUI";

void buildArenaScene(ew::Scene& scene);

}  // namespace emberwing
