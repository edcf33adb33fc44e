#include "race/RaceStart.h"

#include "engine/core/SceneObject.h"
#include "platform/path/PathMover.h"
#include "race/LookPlayer.h"
#include "race/enemyfiring.h"

namespace emberwing {

void RaceStart::begin(size_t k, int playing, ew::SceneObject& dragon) {
  const Layout* layout = k < layouts.size() ? &layouts[k] : nullptr;
  int look = 0;  // the opponents take the other dragons' looks, in order
  for (size_t i = 0; i < opponents.size(); ++i) {
    ew::SceneObject* o = opponents[i].root.get();
    if (!o) continue;
    if (++look == playing) ++look;
    for (size_t n = 0; n < 4; ++n)
      if (ew::SceneObject* m = opponents[i].models[n].get()) m->setActive(int(n) + 1 == look);
    const bool flies = layout && i < layout->flights.size();
    auto* mover = o->get<platform::PathMover>();
    if (flies && mover) {
      mover->setPath(layout->flights[i].path);
      mover->speed = layout->flights[i].speed;
    }
    if (auto* launcher = o->get<enemyfiring>()) launcher->setEnabled(flies && layout->flights[i].launches);
    o->setActive(flies && mover);
  }
  if (!layout) return;
  for (const ew::Ref<LookPlayer>& t : layout->turrets)
    if (LookPlayer* turret = t.get()) turret->target = ew::ref(dragon);
}

}  // namespace emberwing
