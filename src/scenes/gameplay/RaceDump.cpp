#include "scenes/gameplay/RaceDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "platform/path/PathMover.h"
#include "race/DistanceMeasuring.h"
#include "race/EnemyBullets.h"
#include "race/PositionAssigner.h"
#include "race/fireforward.h"
#include "race/fireforwardplayer.h"
#include "state/Names.h"

namespace emberwing {

nlohmann::json dumpRace(ew::Engine& engine) {
  const ew::Scene* scene = engine.activeScene();
  if (!scene || scene->name() != scene::GamePlay) return nullptr;
  nlohmann::json opponents = nlohmann::json::array();
  engine.forEach<platform::PathMover>([&](const platform::PathMover& m) {
    const ew::Vec3 p = m.object().transform().position();
    opponents.push_back({{"name", m.object().name()},
                         {"position", {p.x, p.y, p.z}},
                         {"progress", m.progress()},
                         {"speed", m.speed},
                         {"arrived", m.arrived()}});
  });
  nlohmann::json distances = {{"player", nullptr}, {"opponents", nlohmann::json::array()}};
  engine.forEach<DistanceMeasuring>([&](const DistanceMeasuring& d) {
    const ew::Slider* s = d.Dmeter.get();
    const nlohmann::json value = s ? nlohmann::json(s->value()) : nlohmann::json(nullptr);
    if (d.object().get<platform::PathMover>()) distances["opponents"].push_back(value);
    else distances["player"] = value;
  });
  const PositionAssigner* pos = engine.findFirst<PositionAssigner>();
  const ew::Text* text = pos ? pos->PositionText.get() : nullptr;
  return {{"opponents", opponents},
          {"distances", distances},
          {"position", text ? nlohmann::json(text->text) : nlohmann::json(nullptr)},
          {"fireballs",
           {{"player", engine.findAll<fireforward>().size()},
            {"enemy", engine.findAll<fireforwardplayer>().size()},
            {"turretShots", engine.findAll<EnemyBullets>().size()}}}};
}

}  // namespace emberwing
