#pragma once
// The flight-combat kit's damage manager: the craft's hit points. When a hit uses them up it
// sends the named message "OnDead" to its own object, once, with the killer as the argument:
// a std::any holding an ew::Ref<ew::SceneObject> (null when the killer is unknown or gone).
//
// Scene configures: HP (and HPmax for the record).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {
class SceneObject;
}

namespace emberwing::platform {

inline constexpr char kOnDeadMessage[] = "OnDead";

class DamageManager : public ew::Component {
 public:
  int HP = 100;
  int HPmax = 100;

  // Lowers HP by `damage`; the hit that brings it to 0 or below reports the death.
  void ApplyDamage(int damage, ew::SceneObject* killer = nullptr);
  bool dead() const { return dead_; }

 private:
  bool dead_ = false;
};

// Reads the killer out of an "OnDead" argument; null when it holds none or the killer is gone.
ew::SceneObject* killerOf(const ew::MessageArg& arg);

}  // namespace emberwing::platform
