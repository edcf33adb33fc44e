#include "race/PositionAssigner.h"

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>
#include <utility>

namespace emberwing {

void PositionAssigner::update() {
  if (!Player || !Player1 || !Player2 || !Player3 || !PositionText) return;
  const float p = Player->value(), a = Player1->value(), b = Player2->value(), c = Player3->value();
  // A string, not a pointer to the literal: assigning a literal through a pointer here trips a false
  // -Wrestrict in GCC 12's optimiser.
  std::string shown;
  if (p < a && p < b && p < c) shown = "1";
  else if (p > a && p < b && p < c) shown = "2";
  else if (p > a && p > b && p < c) shown = "3";
  else if (p > a && p > b && p > c) shown = "4";
  if (!shown.empty()) PositionText->text = std::move(shown);
}

}  // namespace emberwing
