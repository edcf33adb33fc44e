/*
 * Checks how Audio starts, counts, pauses and ends voices, and how AudioSource components ask it
 * for sounds. Most tests use Fixture, which runs without a device, so engine frames alone decide
 * when a voice is over. A test asks for a sound, runs enough frames to cover a known part of the
 * clip, then looks at the voices still playing and at the history of what was started. Two tests
 * choose the SDL audio driver through EnvVar to cover a failed device and the mixer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

using namespace ew;

namespace {

// Frames of 1/60 s that cover `seconds` of audio.
int framesFor(float seconds) { return int(std::ceil(seconds * 60.f)) + 1; }

// The order of the members matters: Audio is built on the engine and is destroyed before it.
struct Fixture {
  Engine engine;
  Audio audio{engine, false};
  AudioSource& source = engine.create("speaker").add<AudioSource>();
};

// Sets an environment variable for its lifetime.
class EnvVar {
 public:
  // Keeps the pointer to the name, so the name has to outlive this object; the tests pass
  // literals.
  EnvVar(const char* name, const char* value) : name_(name) {
    // Copies the old value, because setenv may make the pointer from getenv invalid.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~EnvVar() {
    // A variable that was unset before is removed again, which is not the same as setting it to an
    // empty string.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(Audio, IsFoundThroughTheEngineAndLeavesIt) {
  Engine engine;
  EXPECT_EQ(Audio::of(engine), nullptr);
  {
    Audio audio(engine, false);
    EXPECT_EQ(Audio::of(engine), &audio);
    EXPECT_FALSE(audio.hasDevice());
  }
  EXPECT_EQ(Audio::of(engine), nullptr);
}

TEST(Audio, OneShotsOverlapAndEachRunsItsOwnLength) {
  Fixture f;
  // One frame goes by first, so the history can be seen to record frame 1 and not just a default
  // of 0.
  f.engine.runFrame();
  f.source.playOneShot(clips::explosion());
  f.source.playOneShot(clips::click());
  f.source.playOneShot(clips::click());  // the same clip again does not cut the first off
  EXPECT_EQ(f.audio.voicesPlaying(), 3);
  ASSERT_EQ(f.audio.history().size(), 3u);
  EXPECT_EQ(f.audio.history()[0].clip, "explosion");
  EXPECT_EQ(f.audio.history()[1].clip, "click");
  EXPECT_EQ(f.audio.history()[2].frame, 1);
  // Enough frames for both clicks to end, while the longer explosion has time left.
  f.engine.runFrames(framesFor(clips::click()->seconds()));
  EXPECT_EQ(f.audio.voicesPlaying(), 1) << "the clicks are over, the explosion goes on";
  f.engine.runFrames(framesFor(clips::explosion()->seconds()));
  EXPECT_EQ(f.audio.voicesPlaying(), 0);
  EXPECT_EQ(f.audio.history().size(), 3u) << "the history outlives the voices";
}

TEST(Audio, VolumeIsSourceTimesScaleClampedToOne) {
  Fixture f;
  f.source.volume = 0.5f;
  f.source.playOneShot(clips::coin(), 0.5f);
  f.source.volume = 1.f;
  f.source.playOneShot(clips::coin(), 3.f);
  // A negative scale is clamped to 0, but the sound is still started and recorded.
  f.audio.playOneShot(clips::coin(), -1.f);
  ASSERT_EQ(f.audio.history().size(), 3u);
  EXPECT_FLOAT_EQ(f.audio.history()[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(f.audio.history()[1].volume, 1.f);
  EXPECT_FLOAT_EQ(f.audio.history()[2].volume, 0.f);
}

TEST(Audio, PauseBlocksNewOneShotsAndHoldsPlayingOnesUntilResumed) {
  Fixture f;
  f.source.playOneShot(clips::chime());
  f.engine.runFrames(10);
  f.audio.setPaused(true);
  EXPECT_TRUE(f.audio.paused());
  f.source.playOneShot(clips::click());
  EXPECT_EQ(f.audio.history().size(), 1u) << "a sound asked for during the pause is not heard";
  EXPECT_EQ(f.audio.blockedWhilePaused(), 1);
  // Twice the chime's length goes by, so a pause that let voices run on would end it here.
  f.engine.runFrames(framesFor(clips::chime()->seconds()) * 2);
  EXPECT_EQ(f.audio.voicesPlaying(), 1) << "the chime holds while paused";
  f.audio.setPaused(false);
  // With n = framesFor(chime), the chime has now played 10 + n - 12 = n - 2 frames, just short of
  // its end. The next 4 frames take it past the end.
  f.engine.runFrames(framesFor(clips::chime()->seconds()) - 12);
  EXPECT_EQ(f.audio.voicesPlaying(), 1) << "and resumes where it stopped";
  f.engine.runFrames(4);
  EXPECT_EQ(f.audio.voicesPlaying(), 0);
  EXPECT_EQ(f.audio.voicesPlaying(), 0) << "the blocked click never sounds later";
  f.source.playOneShot(clips::click());
  EXPECT_EQ(f.audio.history().size(), 2u);
  EXPECT_EQ(f.audio.voicesPlaying(), 1);
}

TEST(Audio, VoicesRunOnRealTimeNotGameTime) {
  Fixture f;
  // Game time stands still from here, so the click can end only on real time.
  f.engine.setTimeScale(0.f);  // a paused game still finishes its sounds
  f.source.playOneShot(clips::click());
  f.engine.runFrames(framesFor(clips::click()->seconds()));
  EXPECT_EQ(f.audio.voicesPlaying(), 0);
}

TEST(Audio, NothingPlaysWithoutASystemAClipOrALiveSource) {
  Engine engine;
  AudioSource& lonely = engine.create("a").add<AudioSource>();
  lonely.playOneShot(clips::click());  // no Audio system: nothing, no crash
  lonely.clip = clips::click();
  lonely.play();
  EXPECT_FALSE(lonely.isPlaying());

  Audio audio(engine, false);
  lonely.playOneShot(nullptr);
  lonely.setEnabled(false);
  lonely.playOneShot(clips::click());
  // Switched on again so that the inactive object is the one reason left for the next call to stay
  // silent.
  lonely.setEnabled(true);
  lonely.object().setActive(false);
  lonely.playOneShot(clips::click());
  EXPECT_TRUE(audio.history().empty());
  EXPECT_EQ(audio.voicesPlaying(), 0);
}

TEST(Audio, PlayReplacesTheSourcesOwnSoundButNotItsOneShots) {
  Fixture f;
  f.source.clip = clips::whoosh();
  f.source.playOneShot(clips::explosion());
  f.source.play();
  EXPECT_TRUE(f.source.isPlaying());
  // The restart replaces the voice of the first play(), which leaves that sound and the explosion:
  // two voices.
  f.source.play();  // restarts: still one voice for play(), plus the one-shot
  EXPECT_EQ(f.audio.voicesPlaying(), 2);
  f.source.stop();
  EXPECT_FALSE(f.source.isPlaying());
  EXPECT_EQ(f.audio.voicesPlaying(), 1);
  f.source.play();
  f.source.setEnabled(false);  // switching the source off ends its play() sound only
  EXPECT_EQ(f.audio.voicesPlaying(), 1);
  // The explosion and three play() calls: each restart counts as a sound started.
  EXPECT_EQ(f.audio.history().size(), 4u);
}

TEST(Audio, HistoryKeepsTheLatestEntries) {
  Fixture f;
  // The last index is kHistoryLength + 9, which is odd while kHistoryLength is even. An odd length
  // would make the last clip a coin.
  for (size_t i = 0; i < Audio::kHistoryLength + 10; ++i) f.audio.playOneShot(i % 2 ? clips::hit() : clips::coin(), 1.f);
  EXPECT_EQ(f.audio.history().size(), Audio::kHistoryLength);
  // The count goes on past the entries that the history has dropped.
  EXPECT_EQ(f.audio.startedCount(), int64_t(Audio::kHistoryLength + 10));
  EXPECT_EQ(f.audio.history().back().clip, "hit");  // the last one started (odd index)
}

TEST(Audio, UnavailableDeviceFallsBackToTheNullBackEndWithOneLogLine) {
  // Declared before Audio, so the driver name is in place when the device is opened and restored
  // after Audio is gone.
  EnvVar driver("SDL_AUDIODRIVER", "no_such_driver");
  LogCapture logs;
  Engine engine;
  Audio audio(engine, true);
  EXPECT_FALSE(audio.hasDevice());
  EXPECT_EQ(logs.lines().size(), 1u);
  EXPECT_TRUE(logs.contains("no audio device; running silent"));
  audio.playOneShot(clips::click());
  // Voices are tracked without a device too, so callers see the same behaviour when running
  // silent.
  EXPECT_EQ(audio.voicesPlaying(), 1);
}

TEST(Audio, MixerDeviceOverlapsPausesAndGrowsItsChannels) {
  EnvVar driver("SDL_AUDIODRIVER", "dummy");
  Engine engine;
  Audio audio(engine, true);
  if (!audio.hasDevice()) GTEST_SKIP() << "no dummy audio driver in this SDL build";
  std::vector<VoiceId> voices;
  for (int i = 0; i < 40; ++i) voices.push_back(audio.playOneShot(clips::explosion(), 0.1f));  // more than the first 16 channels
  for (VoiceId v : voices) EXPECT_TRUE(audio.isPlaying(v));
  EXPECT_EQ(audio.voicesPlaying(), 40);
  audio.setPaused(true);
  // 0 is the id for no voice; a caller gets it when the sound was refused.
  EXPECT_EQ(audio.playOneShot(clips::click()), 0u);
  EXPECT_EQ(audio.voicesPlaying(), 40) << "paused voices hold";
  audio.setPaused(false);
  // Stopping goes by voice id, so the other voices of the same clip play on.
  audio.stop(voices[0]);
  EXPECT_FALSE(audio.isPlaying(voices[0]));
  EXPECT_TRUE(audio.isPlaying(voices[1]));
}

TEST(AudioLoop, RepeatsUntilStoppedAndTakesANewVolumeWhileSounding) {
  Fixture f;
  f.source.clip = clips::click();
  f.source.loop = true;
  f.source.volume = 0.3f;
  f.source.play();
  // Twenty times the clip's length, far beyond where a one-shot would have ended.
  f.engine.runFrames(framesFor(clips::click()->seconds() * 20.f));
  ASSERT_TRUE(f.source.isPlaying());
  // Voice ids count up from 1 in each Audio, so this relies on the loop being the first sound of
  // the fixture.
  const VoiceId v = 1;  // the first voice of this Audio
  EXPECT_FLOAT_EQ(f.audio.loopVolume(v), 0.3f);
  // setVolume reaches the voice that is already sounding, with no new play() call.
  f.source.setVolume(0.8f);
  EXPECT_FLOAT_EQ(f.audio.loopVolume(v), 0.8f);
  f.audio.setVolume(v, 4.f);
  EXPECT_FLOAT_EQ(f.audio.loopVolume(v), 1.f);  // clamped
  EXPECT_EQ(f.audio.startedCount(), 1);        // one voice, looping, never restarted
  f.source.stop();
  EXPECT_FALSE(f.source.isPlaying());
  EXPECT_EQ(f.audio.voicesPlaying(), 0);
  EXPECT_FLOAT_EQ(f.audio.loopVolume(v), 0.f);  // forgotten once stopped
}

TEST(AudioLoop, RefusedDuringThePauseAndHeldByIt) {
  Fixture f;
  f.audio.setPaused(true);
  EXPECT_EQ(f.audio.playLoop(clips::windLoop(), 0.5f), 0u);
  // A loop refused in the pause is not kept for later; it has to be asked for again, as below.
  EXPECT_EQ(f.audio.voicesPlaying(), 0);
  f.audio.setPaused(false);
  const VoiceId v = f.audio.playLoop(clips::windLoop(), 0.5f);
  ASSERT_NE(v, 0u);
  f.audio.setPaused(true);
  f.engine.runFrames(10);
  EXPECT_TRUE(f.audio.isPlaying(v));  // held, not ended
  EXPECT_EQ(f.audio.playLoop(nullptr), 0u);
}

TEST(AudioLoop, LoopClipsEndWhereTheyBegin) {
  for (const ClipPtr& clip : {clips::windLoop(), clips::musicLoop()}) {
    ASSERT_GT(clip->samples.size(), 1000u);
    // A seam shows as a jump between the last sample and the first, far beyond a normal step.
    int maxStep = 0;
    for (size_t i = 1; i < clip->samples.size(); ++i)
      maxStep = std::max(maxStep, std::abs(int(clip->samples[i]) - int(clip->samples[i - 1])));
    // The step from the last sample back to the first may be as large as the largest step inside
    // the clip, but no larger.
    EXPECT_LE(std::abs(int(clip->samples.back()) - int(clip->samples.front())), maxStep) << clip->name;
  }
}
