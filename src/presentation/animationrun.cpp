/*
 * Chains two delayed calls, se then sec, each fading to its own clip; creation and the "startanim"
 * message both start the chain.
 */
#include "presentation/animationrun.h"

#include "engine/anim/Animator.h"

namespace emberwing {

void animationrun::onCreate() {
  onMessage("startanim", &animationrun::startanim);
  invoke(&animationrun::se, kFirstDelay);
}

void animationrun::startanim() { invoke(&animationrun::se, kFirstDelay); }

void animationrun::se() {
  fadeTo(flybe);
  invoke(&animationrun::sec, kSecondDelay);
}

void animationrun::sec() { fadeTo(animz); }

void animationrun::fadeTo(const std::string& clip) {
  ew::SceneObject* model = charanim.get();
  // Skips only this fade; the chain's timing goes on.
  if (!model || clip.empty()) return;
  if (auto* a = model->get<ew::Animator>()) a->crossFade(clip, kFade);
}

}  // namespace emberwing
