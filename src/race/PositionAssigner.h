#pragma once
// The race position, "1" to "4", from the four distance sliders (smaller is nearer the finish):
// one more than the number of opponents nearer the finish than the player, whatever their order.
// A tie with any opponent leaves the shown position as it was. It reads them at the end of the
// frame, after every racer has moved, having the meters in `fresh` measure once more first, so the
// place shown is the place of this frame, not of the last fixed step.
//
// Scene configures: Player (the player's slider), Player1..Player3 (the opponents' sliders, the
// fastest first, so the usual passing order reads Player1, Player2, Player3), PositionText.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {
class Slider;
class Text;
}  // namespace ew

namespace emberwing {

class DistanceMeasuring;

class PositionAssigner : public ew::Component {
 public:
  ew::Ref<ew::Slider> Player, Player1, Player2, Player3;
  ew::Ref<ew::Text> PositionText;
  std::vector<ew::Ref<DistanceMeasuring>> fresh;  // the racers' meters, measured again before reading

  void lateUpdate() override;

  // The player's place from the four distances; 0 on a tie with any opponent.
  static int rankOf(float player, float a, float b, float c);
};

}  // namespace emberwing
