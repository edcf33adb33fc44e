#pragma once
// A quiet music loop under the menus and the race. The first one created survives scene loads, so
// the music runs on from screen to screen; every later copy removes its own object. The global audio pause (the
// mute setting) holds it; while the pause is on at the start, it does not begin. The loop takes
// longer to make than a frame lasts, so it is made on a worker and begins a few frames in (at once
// when the start-up workers have made it already).
#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {
class Scene;
class SceneObject;
}  // namespace ew

namespace emberwing {

class BackgroundMusic : public ew::Component {
 public:
  float volume = 0.22f;

  void onCreate() override;
  void lateUpdate() override;  // after the screens set the audio pause for this frame
  void onDisable() override { stop(); }
  void onDestroy() override { stop(); }
  ew::VoiceId voice() const { return voice_; }
  bool hasLoop() const { return loop_ != nullptr; }  // the loop has been handed over

 private:
  void stop();
  ew::VoiceId voice_ = 0;
  ew::ClipPtr loop_;
  bool asked_ = false;
  static inline ew::Ref<BackgroundMusic> instance;
};

// Adds the music to `scene` (a copy when the music already plays removes itself).
ew::SceneObject& addBackgroundMusic(ew::Scene& scene);

}  // namespace emberwing
