#include "audio/RaceSounds.h"

#include "audio/Bgsoundscript.h"
#include "engine/audio/Audio.h"

namespace emberwing::racesound {

namespace {
Bgsoundscript* player() { return Bgsoundscript::Instance(); }
void cue(ew::Engine& engine, const ew::ClipPtr& clip, float volume) {
  if (ew::Audio* audio = ew::Audio::of(engine)) audio->playOneShot(clip, volume);
}
}  // namespace

void obstacleImpact(ew::Engine&) {
  if (Bgsoundscript* p = player()) p->explusionsoundplay();
}
void fireballLaunch(ew::Engine& engine) { cue(engine, ew::clips::fireball(), kLaunchVolume); }
void fireballHitsRival(ew::Engine&) {
  if (Bgsoundscript* p = player()) p->collisionsoundfruitsplay();
}
void shotHits(ew::Engine&) {
  if (Bgsoundscript* p = player()) p->collisionsoundknifeplay();
}
void shotPasses(ew::Engine& engine) { cue(engine, ew::clips::whoosh(), kPassVolume); }

}  // namespace emberwing::racesound
