#pragma once
// The arena's dragons: the player's (flight model, player input with calibration, two weapons,
// the player death handler, and an idle autopilot driver that the test pilot may take over) and
// the AI dragons the waves spawn (the same body and flight model, flown by the kit's autopilot
// driver, with the enemy death handler).
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "hud/GameManager.h"
#include "platform/kit/AutopilotDriver.h"
#include "scenes/common/GameplayUi.h"

namespace emberwing {

inline constexpr char kArenaPlayer[] = "PlayerDragon";
inline constexpr int kAiScore = 100;  // what shooting down one AI dragon scores

// What every dragon of the arena is handed when it is built.
struct ArenaContext {
  ew::Ref<GameManager> game;
  platform::BattleArea area;
};

// The player's dragon `number` (1..4), active, as a root object of `scene`.
ew::SceneObject& buildArenaPlayer(ew::Scene& scene, int number, const GameplayUi& ui, const ArenaContext& context);

// The `serial`-th AI dragon of the run: its look cycles through the dragons other than the
// player's dragon `playerNumber`.
ew::Template aiDragon(int serial, int playerNumber, int wave, const ArenaContext& context);

}  // namespace emberwing
