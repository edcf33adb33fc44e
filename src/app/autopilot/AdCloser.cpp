/*
 * Clicks the close button of every ad overlay that is ready to go.
 */
#include "app/autopilot/AdCloser.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "platform/ads/sim/SimAdOverlay.h"

namespace emberwing {

bool closeFinishedAds(ew::Engine& engine) {
  bool onScreen = false;
  for (platform::ads::SimAdOverlay* ad : engine.findAll<platform::ads::SimAdOverlay>()) {
    // Set before the button test, so a video still playing also counts.
    onScreen = true;
    ew::Button* close = ad->closeButton();
    if (ad->worthClosing() && close && close->live() && close->interactable) close->click();
  }
  return onScreen;
}

}  // namespace emberwing
