/*
 * Turns the dragon's body speed into wind volume and its animation speed into wing-beat timing,
 * once per frame after the other updates. The clips come from onCreate, and the wind voice is kept
 * so its volume can follow the speed.
 */
#include "audio/FlightSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "flight/FlightSystem.h"

namespace emberwing {

float FlightSounds::windVolumeAt(float s) const {
  // At the defaults a speed of 850 gives a share of 0.5 and a volume of 0.39. A fullSpeed of zero
  // or less leaves the wind at quietVolume.
  const float share = fullSpeed > 0.f ? std::clamp(s / fullSpeed, 0.f, 1.f) : 0.f;
  return quietVolume + (loudVolume - quietVolume) * share;
}

float FlightSounds::speed() const {
  const ew::RigidBody* b = object().get<ew::RigidBody>();
  return b ? glm::length(b->velocity()) : 0.f;
}

float FlightSounds::wingRate() const {
  const FlightSystem* f = object().get<FlightSystem>();
  const ew::Animator* a = f ? f->Drago.get() : nullptr;
  return a ? std::max(a->speed, 0.f) : 1.f;
}

void FlightSounds::onCreate() {
  windClip_ = ew::clips::windLoop();
  beatClip_ = ew::clips::whoosh();
}

void FlightSounds::lateUpdate() {
  ew::Audio* audio = ew::Audio::of(engine());
  if (!audio || audio->paused()) return;  // the pause holds the wind where it is
  const float volume = windVolumeAt(speed());
  if (!audio->isPlaying(wind_))
    wind_ = audio->playLoop(windClip_, volume);
  else
    audio->setVolume(wind_, volume);

  if (beatSeconds <= 0.f) return;
  beat_ += time().deltaTime * wingRate() / beatSeconds;
  if (beat_ >= 1.f) {
    // Keeps the fraction so the rhythm does not drift: 1.25 becomes 0.25. A frame spanning several
    // beats still plays one whoosh.
    beat_ -= std::floor(beat_);
    audio->playOneShot(beatClip_, beatVolume);
  }
}

void FlightSounds::stopWind() {
  if (ew::Audio* audio = ew::Audio::of(engine())) audio->stop(wind_);
  wind_ = 0;
}

}  // namespace emberwing
