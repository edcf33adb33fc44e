#pragma once
// The base of the death handlers: hears the kit's "OnDead" message that a craft's DamageManager
// sends to its own object when its hit points run out, and passes on the killer (null when
// unknown or gone). The base does nothing with it.
#include "engine/core/Component.h"

namespace ew {
class SceneObject;
}

namespace emberwing {

class FlightOnDead : public ew::Component {
 public:
  void onCreate() override;
  virtual void OnDead(ew::SceneObject* killer);

 private:
  void heard(const ew::MessageArg& arg);
};

}  // namespace emberwing
