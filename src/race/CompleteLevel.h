#pragma once
// The finish trigger's view of the opponents: every opponent ("oppo", carrying a path mover)
// that reaches it fails the level, each arrival raising the flag again. The player's own arrival
// is the hull's business.
#include "engine/core/Component.h"

namespace emberwing {

class CompleteLevel : public ew::Component {
 public:
  void onTriggerEnter(ew::SceneObject& other) override;
};

}  // namespace emberwing
