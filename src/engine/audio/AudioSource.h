#pragma once
// A component that plays clips through the Audio system. With no Audio system, or while the
// source is not live (switched off, or its object inactive), it plays nothing.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace ew {

class AudioSource : public Component {
 public:
  float volume = 1.f;  // 0..1, scales everything this source plays
  ClipPtr clip;        // what play() plays
  bool loop = false;   // play() repeats `clip` until stop()

  // Plays `clip` once at volume × volumeScale. One-shots overlap each other and the play() sound,
  // and run to their end even if the source is switched off.
  void playOneShot(ClipPtr clip, float volumeScale = 1.f);
  // Plays `clip` from its start, replacing this source's previous play() sound (not its one-shots).
  void play();
  void stop();             // ends the play() sound
  bool isPlaying() const;  // the play() sound is still sounding
  // Sets `volume`, and the play() sound's own at once when it loops.
  void setVolume(float v);

  void onDisable() override { stop(); }
  void onDestroy() override { stop(); }

 private:
  Audio* audio() const;
  VoiceId voice_ = 0;
};

}  // namespace ew
