// The looping sounds, headless: the wind follows the dragon's speed and the wing beats come with
// the wing animation; the music starts on the menu and in the race; the mute setting keeps every
// loop silent.
#include <algorithm>
#include <chrono>

#include "audio/BackgroundMusic.h"
#include "audio/FlightSounds.h"
#include "game/e2e_harness.h"
#include "engine/audio/Audio.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/HoldButton.h"

namespace emberwing {
namespace {

class SoundLoops : public test::HeadlessGame {
 protected:
  ew::Audio& audio() const { return *ew::Audio::of(*engine); }
  void openMainMenu() {
    engine->openScene(engine->buildIndexOf(scene::MainMenu));
    engine->runFrames(5);
  }
  int startsOf(const char* clip) const {
    const auto& h = audio().history();
    return int(std::count_if(h.begin(), h.end(), [&](const ew::Audio::Played& p) { return p.clip == clip; }));
  }
  const BackgroundMusic* music() const { return engine->findFirst<BackgroundMusic>(); }
  // The music loop is made on a worker: frames run until it has been handed over (bounded in time).
  bool runUntilTheMusicLoopIsMade() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(music() && music()->hasLoop()) && std::chrono::steady_clock::now() < deadline) engine->runFrame();
    engine->runFrame();  // the frame after the hand-over, in which it would start
    return music() && music()->hasLoop();
  }
  const FlightSounds* flightSounds() const { return engine->findFirst<FlightSounds>(); }
  float dragonSpeed() const { return glm::length(dragon()->get<ew::RigidBody>()->velocity()); }
};

TEST(FlightSoundsWind, LouderWithEverySpeedUpToTheFullSpeed) {
  FlightSounds s;
  float last = -1.f;
  for (float speed : {0.f, 100.f, 400.f, 900.f, 1700.f}) {
    EXPECT_GT(s.windVolumeAt(speed), last) << speed;
    last = s.windVolumeAt(speed);
  }
  EXPECT_FLOAT_EQ(s.windVolumeAt(0.f), s.quietVolume);
  EXPECT_FLOAT_EQ(s.windVolumeAt(5000.f), s.loudVolume);
  EXPECT_FLOAT_EQ(s.windVolumeAt(-50.f), s.quietVolume);
}

TEST_F(SoundLoops, TheWindRisesWithTheDragonsSpeedAndWingBeatsWhoosh) {
  openGamePlay();
  calibrate();
  engine->runFrames(30);
  const FlightSounds* sounds = flightSounds();
  ASSERT_NE(sounds, nullptr);
  ASSERT_TRUE(audio().isPlaying(sounds->windVoice()));
  const float cruise = audio().loopVolume(sounds->windVoice());
  EXPECT_NEAR(cruise, sounds->windVolumeAt(dragonSpeed()), 0.02f);

  const int beatsBefore = startsOf("whoosh");
  engine->activeScene()->find(kSpeedUpButton)->get<ew::HoldButton>()->press();
  engine->runFrames(120);
  const float fast = audio().loopVolume(sounds->windVoice());
  EXPECT_GT(fast, cruise + 0.1f);
  EXPECT_NEAR(fast, sounds->windVolumeAt(dragonSpeed()), 0.02f);
  EXPECT_GE(startsOf("whoosh") - beatsBefore, 2);  // two seconds of quick wing beats
  EXPECT_EQ(startsOf("windLoop"), 1);              // one wind voice, its volume changed in place
}

TEST_F(SoundLoops, TheMusicStartsOnTheMenuAndPlaysOnIntoTheRace) {
  openMainMenu();
  ASSERT_TRUE(runUntilTheMusicLoopIsMade());
  EXPECT_TRUE(audio().isPlaying(music()->voice()));
  EXPECT_EQ(startsOf("musicLoop"), 1);
  openGamePlay();
  calibrate();
  engine->runFrames(10);
  ASSERT_NE(music(), nullptr);
  EXPECT_TRUE(audio().isPlaying(music()->voice()));
  EXPECT_EQ(startsOf("musicLoop"), 1);  // the same loop runs on; no second copy
  EXPECT_EQ(engine->findAll<BackgroundMusic>().size(), 1u);
}

TEST_F(SoundLoops, TheMusicStartsWhenTheRaceIsTheFirstScreen) {
  openGamePlay();
  engine->runFrames(5);
  ASSERT_TRUE(runUntilTheMusicLoopIsMade());
  EXPECT_TRUE(audio().isPlaying(music()->voice()));
}

TEST_F(SoundLoops, MutedNoLoopPlaysAnywhere) {
  prefs.setInt(prefkey::soundMenu, 2);  // muted on the dragon screens
  openMainMenu();
  ASSERT_TRUE(runUntilTheMusicLoopIsMade());  // it would play now, but for the mute
  openGamePlay();
  calibrate();
  engine->runFrames(60);
  EXPECT_TRUE(audio().paused());
  EXPECT_EQ(startsOf("musicLoop"), 0);
  EXPECT_EQ(startsOf("windLoop"), 0);
  EXPECT_EQ(startsOf("whoosh"), 0);
  EXPECT_EQ(audio().voicesPlaying(), 0);
}

}  // namespace
}  // namespace emberwing
