#pragma once
// A racer's distance meter: the distance to the finish ("Lcom") on a slider whose full length is
// the distance at the start, updated every fixed step; a racer with a rigid body also shows its
// speed as a whole number. The last distance any meter measured is kept class-wide.
//
// Scene configures: Dmeter (the slider), Speed (the speed text, for the player's dragon).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {
class RigidBody;
class Slider;
class Text;
}  // namespace ew

namespace emberwing {

class DistanceMeasuring : public ew::Component {
 public:
  ew::Ref<ew::SceneObject> Dest;
  ew::Ref<ew::Slider> Dmeter;
  ew::Ref<ew::RigidBody> rigid;
  ew::Ref<ew::Text> Speed;

  void start() override;
  void fixedUpdate() override;
  // Measures again now and moves the bar (the position read-out does so at the end of a frame,
  // after the path movers have moved the opponents).
  void refresh();

 private:
  float measure() const;
};

}  // namespace emberwing
