#pragma once
// The one sound-effect player of a run. The first player created registers itself and survives
// scene loads; every later copy removes its own object when created. Each play operation starts
// its clip once as a one-shot that mixes with whatever still sounds.
//
// Scene configures, on an object that also carries an AudioSource: the six clips.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {
class AudioSource;
class Scene;
class SceneObject;
}  // namespace ew

namespace emberwing {

class Bgsoundscript : public ew::Component {
 public:
  ew::ClipPtr impact;                // the click of the interface buttons
  ew::ClipPtr completedsound;
  ew::ClipPtr failedsound;
  ew::ClipPtr collisionsoundknife;
  ew::ClipPtr collisionsoundfruits;
  ew::ClipPtr explusionsound;
  ew::Ref<ew::AudioSource> audioSource;  // taken from its own object when created

  // The registered player, or null (none created yet, or it has ended). Never searches.
  static Bgsoundscript* Instance() { return instance.get(); }

  void clicksoundplay() { play(impact); }
  void completedsoundplayed() { play(completedsound); }
  void failedsoundplayed() { play(failedsound); }
  void collisionsoundfruitsplay() { play(collisionsoundfruits); }
  void explusionsoundplay() { play(explusionsound); }
  void collisionsoundknifeplay() { play(collisionsoundknife); }

  void onCreate() override;

 private:
  void play(const ew::ClipPtr& clip);
  static inline ew::Ref<Bgsoundscript> instance;
};

// Adds the player with its clips and audio source to `scene` (a copy when one is already registered
// removes itself).
ew::SceneObject& addSoundPlayer(ew::Scene& scene);

}  // namespace emberwing
