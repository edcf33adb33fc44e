/*
 * Assembles the race from parts built by other builders and ties them together with refs. The
 * read-outs come first, because the dragons' race parts and the opponents are both handed them.
 * Adding the race parts yields one fire point per dragon, which the fire button then takes.
 * RaceStart gathers the position display, the opponents and one entry per course layout.
 */
#include "scenes/gameplay/RaceScene.h"

#include "engine/ui/Button.h"
#include "race/HeldFire.h"
#include "race/PositionAssigner.h"
#include "race/firebtn.h"
#include "hud/FireKeys.h"
#include "course/CourseInfo.h"
#include "scenes/gameplay/Opponents.h"
#include "scenes/gameplay/RaceDragonParts.h"
#include "scenes/gameplay/RaceHazards.h"
#include "scenes/gameplay/RaceReadouts.h"
#include "race/RaceStart.h"
#include "scenes/gameplay/RaceTemplates.h"

namespace emberwing {

namespace {

// Every press of the fire button (or of its keys) launches a fireball, and holding it keeps
// firing; the button also feeds "Fire1".
void bindFireControl(ew::Button& button, const std::array<ew::SceneObject*, 4>& points) {
  auto& control = button.object().add<firebtn>();
  control.projectile = playerFireball();
  for (size_t i = 0; i < points.size(); ++i) control.point[i] = ew::ref(points[i]);
  ew::Ref<firebtn> fire = ew::ref(control);
  button.onPress = [fire] {
    if (firebtn* f = fire.get()) f->fire();
  };
  // The keys and the held button get the same ref as the press handler, so all of them fire
  // through one firebtn and its four points.
  button.object().add<FireKeys>().control = fire;
  button.object().add<HeldFire>().control = fire;
}

}  // namespace

RaceStart& buildRace(ew::Scene& scene, const GameplayUi& ui, const std::array<ew::Ref<ew::SceneObject>, 4>& dragons,
                     const std::vector<ew::Ref<ew::SceneObject>>& layouts) {
  // Without an in-play panel every pointer in here stays null, and the null read-outs are still
  // passed on below.
  RaceReadouts readouts;
  if (ui.gamePlayPanel) readouts = buildRaceReadouts(*ui.gamePlayPanel);

  // Index i belongs to dragon i + 1; a dragon that is missing leaves its slot null.
  std::array<ew::SceneObject*, 4> firePoints{};
  for (size_t i = 0; i < dragons.size(); ++i)
    if (ew::SceneObject* d = dragons[i].get()) {
      firePoints[i] = &addRaceParts(*d, readouts);
      addGapMarker(scene, *d);
    }
  if (ui.fire) bindFireControl(*ui.fire, firePoints);
  // No SWAP disc in the race: the racing dragon breathes one kind of fire, so there is nothing to
  // swap to.
  if (ew::SceneObject* swap = ui.gamePlayPanel ? ui.gamePlayPanel->findChild("Fire2") : nullptr) swap->setActive(false);

  auto& race = scene.create("Race").add<RaceStart>();
  if (readouts.root) race.position = ew::ref(readouts.root->get<PositionAssigner>());
  const auto opponents = buildOpponents(scene, readouts);
  for (size_t i = 0; i < opponents.size(); ++i) {
    race.opponents[i].root = ew::ref(opponents[i].root);
    for (size_t n = 0; n < 4; ++n) race.opponents[i].models[n] = ew::ref(opponents[i].models[n]);
  }
  for (const ew::Ref<ew::SceneObject>& layout : layouts) {
    RaceStart::Layout entry;
    const CourseInfo* info = layout ? layout->get<CourseInfo>() : nullptr;
    if (info) {
      entry.flights = info->layout.opponents;
      entry.turrets = buildRaceHazards(*layout, info->layout);
    }
    // Pushed even for a missing layout or one without CourseInfo, so indices keep matching: if
    // layouts[1] is null, layouts[2] still lands at index 2.
    race.layouts.push_back(std::move(entry));
  }
  return race;
}

}  // namespace emberwing
