#pragma once
// The gap to the ghost on the race read-out: "GHOST +1.2s" while the player is behind the ghost's
// run, "GHOST -0.8s" while ahead. The gap is taken where the player is, not where the ghost is:
// the game time the player has taken to come this near the finish, less the time the ghost's run
// took to come as near (the first time it did). It shows from the calibration while a ghost
// flies, and keeps its last figure once the player has crossed the line.
//
// Scene configures: pill (the read-out's object, shown only with a ghost) and text. It finds the
// race's ghost, timer and the dragon in play itself.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {
class Text;
}

namespace emberwing {

class GhostPath;

class GhostGap : public ew::Component {
 public:
  ew::Ref<ew::SceneObject> pill;
  ew::Ref<ew::Text> text;

  void lateUpdate() override;

  // The player's gap behind the ghost (negative: ahead) at `left` from the finish, `seconds`
  // after the calibration; nothing when the ghost never came that near.
  static std::optional<double> gapSeconds(const GhostPath& path, float left, double seconds);
  // "GHOST +1.2s", "GHOST -0.8s" (to a tenth; no sign for a dead heat).
  static std::string format(double gap);
  // The last figure shown, for tests and the state dump; nothing while hidden.
  const std::optional<double>& shownGap() const { return gap_; }

 private:
  void show(bool on);
  std::optional<float> playerLeft() const;
  std::optional<double> gap_;
};

}  // namespace emberwing
