#pragma once
// Brings a dragon model's neck and tail to life: the head turns into a turn and the tail swings
// out of it (its tip further, a moment later), both settling back when the flight straightens; and
// on every wing beat the tail lifts and dips in time with the wings (the beat the wing-beat sound
// follows too, read from the model's animator).
//
// Scene configures: nothing; it sits on the model object and reads its parent's turn.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {
class SceneObject;
}

namespace emberwing {

class DragonSway : public ew::Component {
 public:
  static constexpr float kMaxNeckYaw = 28.f;  // degrees
  static constexpr float kMaxTailYaw = 32.f;
  static constexpr float kBeatLift = 6.f;      // the tail's lift on each beat, degrees

  void start() override;
  void lateUpdate() override;

  // The turn the parts follow, degrees per second about the up axis (a positive yaw), smoothed.
  float turnRate() const { return turn_; }

 private:
  // The part called `name` under `parent`: found by name once, and again only once it has gone.
  static ew::SceneObject* part(ew::Ref<ew::SceneObject>& kept, const ew::SceneObject* parent, const char* name);

  ew::Ref<ew::SceneObject> body_, neck_, tail_, tip_;
  ew::Vec3 lastForward_{0.f, 0.f, 1.f};
  float turn_ = 0.f, tipTurn_ = 0.f;
};

}  // namespace emberwing
