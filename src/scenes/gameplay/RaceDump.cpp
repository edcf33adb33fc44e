/*
 * Takes a JSON snapshot of the race: the opponents' movement, the distance bars, the shown place,
 * a place worked out afresh and the projectiles alive. Opponents and player both carry
 * DistanceMeasuring, so a PathMover on the same object is what marks an opponent. Missing pieces
 * become null, so the keys stay the same throughout a race.
 */
#include "scenes/gameplay/RaceDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include <vector>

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
    // A meter without a slider still writes null, so an opponent keeps its entry in the list.
    const nlohmann::json value = s ? nlohmann::json(s->value()) : nlohmann::json(nullptr);
    if (d.object().get<platform::PathMover>()) distances["opponents"].push_back(value);
    else distances["player"] = value;
  });
  const PositionAssigner* pos = engine.findFirst<PositionAssigner>();
  // The player's place from the racers' own distances to the finish (not the clamped bars).
  nlohmann::json rank = nullptr;
  // Without a tagged finish there is nothing to measure to, and the rank stays null.
  if (const ew::SceneObject* finish = engine.findWithTag(tag::Lcom)) {
    // A length cannot be negative, so -1 safely means that no active player was found.
    float player = -1.f;
    std::vector<float> rivals;
    engine.forEach<DistanceMeasuring>([&](const DistanceMeasuring& d) {
      const float left = glm::length(finish->transform().position() - d.object().transform().position());
      // Inactive racers are left out; one waiting rival brings the count to two, and no rank is
      // given.
      if (!d.object().activeInHierarchy()) return;
      if (d.object().get<platform::PathMover>()) rivals.push_back(left);
      else player = left;
    });
    // rankOf takes exactly three rivals, so the size check also protects the three index reads.
    if (player >= 0.f && rivals.size() == 3) rank = PositionAssigner::rankOf(player, rivals[0], rivals[1], rivals[2]);
  }
  const ew::Text* text = pos ? pos->PositionText.get() : nullptr;
  // "position" is the text on screen and "trueRank" the computed place, so a reader can compare
  // the two.
  return {{"opponents", opponents},
          {"distances", distances},
          {"position", text ? nlohmann::json(text->text) : nlohmann::json(nullptr)},
          {"trueRank", rank},
          {"fireballs",
           {{"player", engine.findAll<fireforward>().size()},
            {"enemy", engine.findAll<fireforwardplayer>().size()},
            {"turretShots", engine.findAll<EnemyBullets>().size()}}}};
}

}  // namespace emberwing
