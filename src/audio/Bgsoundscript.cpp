/*
 * Registers the first sound player as the shared instance and plays its clips through the
 * AudioSource on the same object.
 */
#include "audio/Bgsoundscript.h"

#include "audio/GameSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace emberwing {

void Bgsoundscript::onCreate() {
  if (Instance() && Instance() != this) {
    engine().destroy(object());
    return;
  }
  instance = ew::ref(this);
  engine().keepAcrossLoads(object());
  audioSource = ew::ref(object().get<ew::AudioSource>());
}

void Bgsoundscript::play(const ew::ClipPtr& clip) {
  // A missing source or an unset clip makes the call silent.
  if (ew::AudioSource* s = audioSource.get(); s && clip) s->playOneShot(clip, 1.f);
}

ew::SceneObject& addSoundPlayer(ew::Scene& scene) {
  ew::SceneObject& o = scene.create("SoundPlayer");
  // Added before the player, because onCreate looks the source up only once.
  o.add<ew::AudioSource>();
  auto& player = o.add<Bgsoundscript>();
  player.impact = sounds::click();
  player.completedsound = sounds::completed();
  player.failedsound = sounds::failed();
  player.collisionsoundknife = sounds::knife();
  player.collisionsoundfruits = sounds::fruits();
  player.explusionsound = sounds::explosion();
  return o;
}

}  // namespace emberwing
