/*
 * Sets up the opponents and turrets for one layout. begin gives each opponent a look, a path and a
 * launcher state, then wirePosition hands their meters to the position read-out. A layout index
 * out of range keeps every opponent away and leaves the turrets' targets alone.
 */
#include "race/RaceStart.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "platform/path/PathMover.h"
#include "race/DistanceMeasuring.h"
#include "race/LookPlayer.h"
#include "race/PositionAssigner.h"
#include "race/enemyfiring.h"

namespace emberwing {

void RaceStart::begin(size_t k, int playing, ew::SceneObject& dragon) {
  const Layout* layout = k < layouts.size() ? &layouts[k] : nullptr;
  int look = 0;  // the opponents take the other dragons' looks, in order
  for (size_t i = 0; i < opponents.size(); ++i) {
    ew::SceneObject* o = opponents[i].root.get();
    if (!o) continue;
    // Skips the player's own look: with dragon 2 in play, the opponents get 1, 3 and 4.
    if (++look == playing) ++look;
    for (size_t n = 0; n < 4; ++n)
      if (ew::SceneObject* m = opponents[i].models[n].get()) m->setActive(int(n) + 1 == look);
    const bool flies = layout && i < layout->flights.size();
    auto* mover = o->get<platform::PathMover>();
    if (flies && mover) {
      mover->setPath(layout->flights[i].path);
      mover->speed = layout->flights[i].speed;
    }
    // flies is true only with a layout that holds flight i, so testing it first guards the lookup.
    if (auto* launcher = o->get<enemyfiring>()) launcher->setEnabled(flies && layout->flights[i].launches);
    o->setActive(flies && mover);
  }
  wirePosition(layout, dragon);
  if (!layout) return;
  for (const ew::Ref<LookPlayer>& t : layout->turrets)
    if (LookPlayer* turret = t.get()) turret->target = ew::ref(dragon);
}

// The position read-out takes the opponents' meters fastest first; the ones that stay away last.
void RaceStart::wirePosition(const Layout* layout, ew::SceneObject& dragon) {
  PositionAssigner* pos = position.get();
  if (!pos) return;
  std::array<size_t, 3> order{0, 1, 2};
  // An opponent without a flight counts as -1, which sorts behind any speed of 0 or more.
  auto speedOf = [&](size_t i) { return layout && i < layout->flights.size() ? layout->flights[i].speed : -1.f; };
  // Stable, so equal speeds keep the opponents' own order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return speedOf(a) > speedOf(b); });
  // Emptied first, or a second begin would list the meters twice.
  pos->fresh.clear();
  if (DistanceMeasuring* own = dragon.get<DistanceMeasuring>()) pos->fresh.push_back(ew::ref(own));
  ew::Ref<ew::Slider>* slots[3] = {&pos->Player1, &pos->Player2, &pos->Player3};
  for (size_t n = 0; n < 3; ++n) {
    ew::SceneObject* o = opponents[order[n]].root.get();
    DistanceMeasuring* meter = o ? o->get<DistanceMeasuring>() : nullptr;
    if (meter && meter->Dmeter) *slots[n] = meter->Dmeter;
    if (meter) pos->fresh.push_back(ew::ref(meter));
  }
}

}  // namespace emberwing
