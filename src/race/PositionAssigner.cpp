/*
 * Has the active meters measure again, then ranks the player's slider value against three others
 * and writes the place as text.
 */
#include "race/PositionAssigner.h"

#include "race/DistanceMeasuring.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace emberwing {

int PositionAssigner::rankOf(float p, float a, float b, float c) {
  int ahead = 0;
  // With the player at 300 and rivals at 200, 500 and 100, two are ahead, which gives place 3.
  for (float rival : {a, b, c}) {
    if (rival == p) return 0;
    if (rival < p) ++ahead;
  }
  return ahead + 1;
}

void PositionAssigner::lateUpdate() {
  for (const ew::Ref<DistanceMeasuring>& m : fresh)
    if (DistanceMeasuring* meter = m.get(); meter && meter->object().activeInHierarchy()) meter->refresh();
  if (!Player || !Player1 || !Player2 || !Player3 || !PositionText) return;
  const int rank = rankOf(Player->value(), Player1->value(), Player2->value(), Player3->value());
  if (rank > 0) PositionText->text = std::to_string(rank);
}

}  // namespace emberwing
