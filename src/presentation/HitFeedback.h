#pragma once
// What the player feels when the dragon strikes an obstacle: a red flash over the whole screen
// and a short shake of the view, both dying out within a moment of real time (the slow motion
// that follows a hit does not drag them out). The hull's own spark burst comes with the hit.
//
// Scene configures: put it on the chase camera's object (with the CameraGuard); `flash` is a
// full-screen image above the race and below the controls.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {
class Image;
}

namespace emberwing {

class HitFeedback : public ew::Component {
 public:
  ew::Ref<ew::Image> flash;
  float flashAlpha = 0.5f;      // at the moment of the hit
  float flashSeconds = 0.6f;    // real time to fade out
  float shakeDegrees = 2.5f;
  float shakeSeconds = 0.4f;

  // The flash's strength now (0..1 of flashAlpha).
  float flashLevel() const { return flashSeconds > 0.f ? flashLeft_ / flashSeconds : 0.f; }
  // Starts the flash and the shake (called on each obstacle hit).
  void strike();

  void start() override;
  void lateUpdate() override;

 private:
  float flashLeft_ = 0.f;
  bool sawHit_ = false;
};

}  // namespace emberwing
