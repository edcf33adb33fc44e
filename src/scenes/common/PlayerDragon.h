#pragma once
// One player dragon of the gameplay scene: the flight model, the player input, the hull, the
// combat kit's components, a rigid body with gravity off and its collider, the model with its
// wing-beat animator, and the "Bullet" and "players" target children.
#include "engine/core/SceneObject.h"
#include "scenes/common/DragonBody.h"  // kDragonHitBox: tag "Bullet" on the player's
#include "scenes/common/GameplayUi.h"

namespace emberwing {

// Child names below a dragon's object.
inline constexpr char kDragonTarget[] = "PlayersTarget"; // tag "players": homing target point
inline constexpr char kDragonMouth[] = "Mouth";          // the weapon launcher

struct DragonRefs {
  ew::SceneObject* zoneCamera = nullptr;  // shown inside "Cam" zones
  ew::SceneObject* views[2] = {nullptr, nullptr};  // the two view objects of the view toggle
};

// The flight model and the player input on the player's dragon `d` (its model `model`), wired to
// the boost counter and button and to the calibration and gameplay panels of `ui`.
void addPlayerControls(ew::SceneObject& d, ew::SceneObject& model, const GameplayUi& ui);

// Builds dragon `number` (1..4), inactive, as a root object of `scene` named "Dragon<number>".
ew::SceneObject& buildPlayerDragon(ew::Scene& scene, int number, const GameplayUi& ui, const DragonRefs& refs);

}  // namespace emberwing
