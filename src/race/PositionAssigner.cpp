/*
 * Reads the four sliders once per update and turns the comparison into text: with the player at
 * 0.5 and opponents at 0.2, 0.7 and 0.9, it shows "2".
 */
#include "race/PositionAssigner.h"

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace emberwing {

void PositionAssigner::update() {
  if (!Player || !Player1 || !Player2 || !Player3 || !PositionText) return;
  const float p = Player->value(), a = Player1->value(), b = Player2->value(), c = Player3->value();
  const char* shown = nullptr;
  if (p < a && p < b && p < c) shown = "1";
  else if (p > a && p < b && p < c) shown = "2";
  else if (p > a && p > b && p < c) shown = "3";
  else if (p > a && p > b && p > c) shown = "4";
  if (shown) PositionText->text = shown;
}

}  // namespace emberwing
