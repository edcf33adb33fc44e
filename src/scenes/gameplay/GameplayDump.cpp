#include "scenes/gameplay/GameplayDump.h"

#include "engine/core/Engine.h"
#include "flight/FlightSystem.h"
#include "level/LevelManager.h"
#include "state/GameState.h"

namespace emberwing {

nlohmann::json dumpGameplay(ew::Engine& engine) {
  const ew::Scene* scene = engine.activeScene();
  if (!scene || scene->name() != scene::GamePlay) return nullptr;
  const FlightSystem* f = engine.findFirst<FlightSystem>();
  if (!f) return nullptr;
  const ew::Vec3 p = f->object().transform().position();
  return {{"position", {p.x, p.y, p.z}},
          {"speedtemporary", f->speedtemporary},
          {"Speed", f->Speed},
          {"Boost", f->Boost},
          {"health", state::GameBehaviour::playerhealth}};
}

nlohmann::json dumpLevel(ew::Engine& engine) {
  const ew::Scene* scene = engine.activeScene();
  if (!scene || scene->name() != scene::GamePlay) return nullptr;
  const LevelManager* level = engine.findFirst<LevelManager>();
  return level ? level->dump() : nullptr;
}

}  // namespace emberwing
