#pragma once
// The flight-combat kit's autopilot driver: the mind of an AI craft. Every frame it looks at its
// craft and the battle and decides where to fly and whether to shoot; its Hands carry the orders
// out through the craft's controls (the scene wires them to the craft's flight model, or to a
// player's input devices), so the craft flies exactly as the model lets it and never jumps.
//
// In order of precedence it
//   pulls up when it is, or is about to be, too near the floor of a battle area with a fixed floor;
//   dives back under the area's ceiling;
//   turns back to the centre once it strays past the area's radius (until well inside again);
//   breaks off when it closes in on its target or circles with it behind, runs out wide for a
//     moment, then turns back in for a pass at it (never twice in a row without a fight between);
//   chases its target, aiming ahead of it by the time a shot would need, and fires when the
//     target sits in the gun cone (wider far off, where the homing weapon serves) and in range;
//   with no target, circles the centre.
// Targets are the live crafts (objects with a DamageManager, or their children) tagged TargetTag;
// it keeps one for RetargetSeconds, then takes the nearest again (preferring ones ahead).
//
// Scene configures: Area (Center: the battle centre object, FixedFloor as the centre says),
// TargetTag, Hands; optionally the tuning values.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace ew {
class SceneObject;
}

namespace emberwing::platform {

struct BattleArea {
  ew::Ref<ew::SceneObject> Center;  // null: the world origin
  bool FixedFloor = true;           // the centre's height is a floor not to be flown into
  float Radius = 2500.f;            // horizontal reach from the centre
  float FloorClearance = 120.f;     // lowest height above the floor it holds
  float Ceiling = 1400.f;           // highest height above the centre
  float CruiseHeight = 450.f;       // where it circles and returns to
};

struct PilotOrders {
  enum class Mode { Patrol, Chase, BreakOff, ReturnToArea, PullUp, Descend };
  Mode mode = Mode::Patrol;
  ew::Vec3 aim{0.f};             // the point to fly toward
  bool fire = false;             // shoot now
  bool longRange = true;         // the target is far: the homing weapon serves best
  ew::SceneObject* target = nullptr;
};

class AutopilotDriver : public ew::Component {
 public:
  BattleArea Area;
  std::string TargetTag;
  float FireRange = 1100.f;       // shoot within this distance
  float FireCone = 9.f;           // degrees off the nose, near
  float HomingFireCone = 22.f;    // degrees off the nose, far: the homing weapon finds its way
  float CloseRange = 450.f;       // nearer than this the quick weapon serves best
  float BreakOffRange = 110.f;    // closer than this it turns away
  float ExtendRange = 600.f;      // a target behind and nearer than this: run out before turning in
  float BreakOffSeconds = 2.5f;
  float RetargetSeconds = 2.f;
  float ShotSpeed = 900.f;        // for the aim-ahead
  std::function<void(const PilotOrders&)> Hands;

  // What it decides for this moment (also advances its memory: target, break-off, return), kept
  // as orders().
  PilotOrders decide();
  const PilotOrders& orders() const { return orders_; }
  ew::SceneObject* target() const { return target_.get(); }

  void update() override;

 private:
  PilotOrders think();
  ew::Vec3 center() const;
  bool targetAlive() const;
  void pickTarget();
  bool guardArea(PilotOrders& o);
  void engage(PilotOrders& o, ew::SceneObject& target);
  void patrol(PilotOrders& o) const;
  ew::Vec3 keepInside(ew::Vec3 aim) const;

  PilotOrders orders_;
  ew::Ref<ew::SceneObject> target_;
  double retargetAt_ = 0.0;
  double breakUntil_ = -1e9;  // when the last break-off ended (long ago)
  float breakSide_ = 1.f;
  bool returning_ = false;
};

}  // namespace emberwing::platform
