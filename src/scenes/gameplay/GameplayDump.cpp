/*
 * Turns the live state of the gameplay scene into JSON for the state dump. Both functions first
 * check that the active scene is the gameplay one, then find the component that owns the data and
 * return JSON null if it is absent. They only read, so a dump does not disturb the race.
 */
#include "scenes/gameplay/GameplayDump.h"

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "flight/FlightSystem.h"
#include "level/LevelManager.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace emberwing {

nlohmann::json dumpGameplay(ew::Engine& engine) {
  const ew::Scene* scene = engine.activeScene();
  if (!scene || scene->name() != scene::GamePlay) return nullptr;
  const FlightSystem* f = engine.findFirst<FlightSystem>();
  if (!f) return nullptr;
  const ew::Vec3 p = f->object().transform().position();
  nlohmann::json out = {{"position", {p.x, p.y, p.z}},
                        {"speedtemporary", f->speedtemporary},
                        {"Speed", f->Speed},
                        {"MoveSpeed", f->MoveSpeed},
                        {"Boost", f->Boost},
                        {"boostTimer", f->timer},
                        {"health", gameState.GameBehaviour.playerhealth}};
  // The velocity and animator keys are optional: without the component the key is left out, not
  // written as null.
  if (const auto* body = f->object().get<ew::RigidBody>()) {
    const ew::Vec3 v = body->velocity();
    out["velocity"] = {v.x, v.y, v.z};
  }
  if (const ew::Animator* a = f->Drago.get()) out["animatorSpeed"] = a->speed;
  return out;
}

nlohmann::json dumpLevel(ew::Engine& engine) {
  const ew::Scene* scene = engine.activeScene();
  if (!scene || scene->name() != scene::GamePlay) return nullptr;
  const LevelManager* level = engine.findFirst<LevelManager>();
  // The level controller writes its own fields; this function only guards the scene and the
  // lookup.
  return level ? level->dump() : nullptr;
}

}  // namespace emberwing
