#include "audio/RaceSounds.h"

#include "audio/Bgsoundscript.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace emberwing {

namespace {
void cue(ew::Engine& engine, const ew::ClipPtr& clip, float volume) {
  if (ew::Audio* audio = ew::Audio::of(engine)) audio->playOneShot(clip, volume);
}
}  // namespace

void RaceSounds::play(ew::Engine& engine, RaceCue c) {
  Bgsoundscript* player = Bgsoundscript::Instance();
  switch (c) {
    case RaceCue::ObstacleImpact:
      if (player) player->explusionsoundplay();
      break;
    case RaceCue::FireballLaunch: cue(engine, ew::clips::fireball(), kLaunchVolume); break;
    case RaceCue::FireballHitsRival:
      if (player) player->collisionsoundfruitsplay();
      break;
    case RaceCue::ShotHits:
      if (player) player->collisionsoundknifeplay();
      break;
    case RaceCue::ShotPasses: cue(engine, ew::clips::whoosh(), kPassVolume); break;
  }
}

void RaceSounds::onCreate() {
  // The cues' own clips are made now, with the scene, not inside the frame of the first launch.
  ew::clips::fireball();
  ew::clips::whoosh();
  owner_ = this;
  RaceCues::listener = &RaceSounds::play;
}

// A later scene's sounds may already listen; only the listening one hangs up.
void RaceSounds::onDestroy() {
  if (owner_ != this) return;
  owner_ = nullptr;
  RaceCues::listener = nullptr;
}

void addRaceSounds(ew::Scene& scene) { scene.create("RaceSounds").add<RaceSounds>(); }

}  // namespace emberwing
