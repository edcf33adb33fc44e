#pragma once
// A shot flying close past the eye (a fireball overtaking the chase view) shrinks and turns
// see-through as it nears the camera, so it never covers the player's dragon in front of it; from
// kFar on it looks as it always does. It only changes the look: the Look object's scale, its
// head's opacity and the size and opacity of its halo and trail. The projectile's trigger sphere
// is not touched.
//
// Sits on a projectile's "Look" object (see ProjectileLooks), after FaceTravel.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace emberwing {

class NearViewFade : public ew::Component {
 public:
  static constexpr float kNear = 6.f;   // at this distance from the eye and closer, the smallest and faintest
  static constexpr float kFar = 24.f;   // from here on, the full look
  static constexpr float kSmallest = 0.35f;
  static constexpr float kFaintest = 0.2f;

  // 0 at kNear and closer, 1 at kFar and beyond, smooth between.
  static float nearness(float distance);

  void start() override;
  void lateUpdate() override;

 private:
  struct Kept {
    float headAlpha = 1.f, tailAlpha = 1.f;
    float haloStart = 0.f, haloEnd = 0.f, trailStart = 0.f, trailEnd = 0.f;
    ew::Vec4 haloColor{1.f}, trailColor{1.f};
  };
  Kept kept_;
};

}  // namespace emberwing
