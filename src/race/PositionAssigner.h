#pragma once
// The race position, "1" to "4", from the four distance sliders (smaller is nearer the finish).
// Only the four clear patterns are read: ahead of all, behind the first opponent only, behind
// the first two only, behind all. Any other order, or a tie, leaves the shown position as it was.
//
// Scene configures: Player (the player's slider), Player1..Player3 (the opponents' sliders),
// PositionText.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {
class Slider;
class Text;
}  // namespace ew

namespace emberwing {

class PositionAssigner : public ew::Component {
 public:
  ew::Ref<ew::Slider> Player, Player1, Player2, Player3;
  ew::Ref<ew::Text> PositionText;

  void update() override;
};

}  // namespace emberwing
