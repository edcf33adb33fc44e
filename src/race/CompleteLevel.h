#pragma once
// The finish trigger's view of the opponents: every opponent ("oppo", carrying a path mover)
// that reaches it fails the level, each arrival raising the flag again. The player's own arrival
// is the hull's business; here it only closes the race, so an opponent that comes in after the
// player's dragon ("Bullet") has crossed the line no longer fails a level already won.
#include "engine/core/Component.h"

namespace emberwing {

class CompleteLevel : public ew::Component {
 public:
  bool playerFinished() const { return playerFinished_; }

  void onTriggerEnter(ew::SceneObject& other) override;

 private:
  bool playerFinished_ = false;
};

}  // namespace emberwing
