#include "presentation/HitFeedback.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "flight/GameBehaviour.h"
#include "presentation/CameraGuard.h"
#include "state/GameState.h"

namespace emberwing {

void HitFeedback::start() {
  sawHit_ = gameState.GameBehaviour.hit;  // a flag left from before this scene is not a new hit
  if (ew::Image* img = flash.get()) img->color.w = 0.f;
}

void HitFeedback::strike() {
  flashLeft_ = flashSeconds;
  if (auto* guard = object().get<CameraGuard>()) guard->shake(shakeDegrees, shakeSeconds);
}

void HitFeedback::lateUpdate() {
  // The hull raises `hit` at an obstacle contact and the flight model lowers it when it flies on
  // again, so each rise is one hit.
  const bool hit = gameState.GameBehaviour.hit;
  if (hit && !sawHit_) strike();
  sawHit_ = hit;
  flashLeft_ = std::max(flashLeft_ - time().unscaledDeltaTime, 0.f);
  if (ew::Image* img = flash.get()) {
    img->color.w = flashAlpha * flashLevel();
  }
}

}  // namespace emberwing
