#pragma once
// The dragon's own sounds: the wind, a loop that grows louder as the dragon flies faster, and a
// soft whoosh on every wing beat (the wing animation's speed sets how often they come).
// Sits on the player's dragon, beside its FlightSystem and rigid body. Held by the global audio
// pause like every other sound; the wind starts again when the pause lifts.
#include "engine/audio/Audio.h"
#include "engine/core/Component.h"

namespace emberwing {

class FlightSounds : public ew::Component {
 public:
  float fullSpeed = 1700.f;     // the wind is loudest from here up
  float quietVolume = 0.08f;    // the wind at a standstill
  float loudVolume = 0.7f;      // the wind at fullSpeed
  float beatVolume = 0.12f;     // each wing beat's whoosh
  float beatSeconds = 1.f;      // one wing beat at animation speed 1

  void onCreate() override;    // makes its clips with the scene, not in the frame that first plays them
  void lateUpdate() override;  // after the screens set the audio pause for this frame
  void onDisable() override { stopWind(); }
  void onDestroy() override { stopWind(); }

  // The wind's volume at `speed` (units per second).
  float windVolumeAt(float speed) const;
  ew::VoiceId windVoice() const { return wind_; }

 private:
  float speed() const;
  float wingRate() const;
  void stopWind();
  ew::ClipPtr windClip_, beatClip_;
  ew::VoiceId wind_ = 0;
  float beat_ = 0.f;  // progress through the current wing beat, 0..1
};

}  // namespace emberwing
