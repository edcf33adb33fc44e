// The sound-effect player: one per run across scene loads, overlapping one-shots, six distinct
// clips, and the mute rule of both kinds of screen.
#include <gtest/gtest.h>

#include <set>

#include "audio/Bgsoundscript.h"
#include "audio/GameSounds.h"
#include "audio/SoundSetting.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "state/Names.h"

namespace emberwing {
namespace {

// Drives the sound player in a bare engine whose two scenes each add one, and judges it by what
// the `Audio` object records: the history of started clips, the voices now playing and the
// requests blocked by the pause. The other tests need no scene. One measures the samples of the
// six clips, and a table checks how a stored mute value and the earlier pause state together
// decide the new pause state on each kind of screen.
class SoundPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.setPrefs(&prefs);
    engine.addScene({"A", [](ew::Scene& s) { addSoundPlayer(s); }, {}});
    engine.addScene({"B", [](ew::Scene& s) { addSoundPlayer(s); }, {}});
  }
  // Runs before the members are destroyed, so the scene change still has the engine, the audio and
  // the prefs to work with.
  void TearDown() override { engine.openEmptyScene(); }

  // The order matters: the engine is given the prefs and the audio is built on the engine. Members
  // are destroyed in reverse, so neither outlives what it was given.
  ew::PrefStore prefs;
  ew::Engine engine;
  ew::Audio audio{engine, false};
};

TEST_F(SoundPlayer, TheFirstPlayerSurvivesSceneLoadsAndLaterCopiesRemoveThemselves) {
  EXPECT_EQ(Bgsoundscript::Instance(), nullptr);
  engine.openScene(0);
  engine.runFrame();
  Bgsoundscript* first = Bgsoundscript::Instance();
  ASSERT_NE(first, nullptr);
  // Each load runs `addSoundPlayer` again and so brings a rival player. The pointer check shows
  // that the first one stays registered, the count that the copy is gone from the engine too.
  for (int load : {1, 0, 1}) {
    engine.loadScene(load);
    engine.runFrames(2);
    EXPECT_EQ(Bgsoundscript::Instance(), first);
    EXPECT_EQ(engine.findAll<Bgsoundscript>().size(), 1u);
  }
  first->clicksoundplay();  // still plays after the loads
  EXPECT_EQ(audio.history().back().clip, "click");
}

TEST_F(SoundPlayer, OneShotsOverlapAndEachOperationPlaysItsOwnClip) {
  engine.openScene(0);
  engine.runFrame();
  Bgsoundscript* p = Bgsoundscript::Instance();
  ASSERT_NE(p, nullptr);
  p->clicksoundplay();
  p->clicksoundplay();
  EXPECT_EQ(audio.voicesPlaying(), 2);  // the second click does not cut off the first
  p->completedsoundplayed();
  p->failedsoundplayed();
  p->collisionsoundfruitsplay();
  p->explusionsoundplay();
  p->collisionsoundknifeplay();
  // Two clicks and five other clips; no frame runs between the calls.
  EXPECT_EQ(audio.voicesPlaying(), 7);
  std::vector<std::string> names;
  for (auto& played : audio.history()) names.push_back(played.clip);
  EXPECT_EQ(names, (std::vector<std::string>{"click", "click", "completed", "failed", "fruits", "explosion", "knife"}));
  for (auto& played : audio.history()) EXPECT_FLOAT_EQ(played.volume, 1.f);
}

TEST_F(SoundPlayer, NothingIsHeardWhileTheAudioPauseIsOnAndAnEmptyClipPlaysNothing) {
  engine.openScene(0);
  engine.runFrame();
  Bgsoundscript* p = Bgsoundscript::Instance();
  audio.setPaused(true);
  p->completedsoundplayed();
  EXPECT_EQ(audio.startedCount(), 0);
  EXPECT_EQ(audio.blockedWhilePaused(), 1);
  // The pause is lifted first, so that the zero below can only come from the empty clip. It also
  // shows that the sound blocked above is not started late.
  audio.setPaused(false);
  p->failedsound = nullptr;
  p->failedsoundplayed();
  EXPECT_EQ(audio.startedCount(), 0);
}

TEST(GameSounds, SixDistinctShortCleanClips) {
  const ew::ClipPtr clips[] = {sounds::click(), sounds::completed(), sounds::failed(), sounds::knife(), sounds::fruits(), sounds::explosion()};
  std::set<std::string> names;
  for (const ew::ClipPtr& c : clips) {
    ASSERT_NE(c, nullptr);
    names.insert(c->name);
    EXPECT_GT(c->seconds(), 0.03f) << c->name;
    EXPECT_LT(c->seconds(), 1.6f) << c->name;
    int peak = 0;
    for (int16_t s : c->samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 8000) << c->name << " is too quiet";
    EXPECT_LT(peak, 32000) << c->name << " clips";
    // A clip that begins or ends far from zero makes the output jump, which is heard as a click.
    // The limit of 400 is about 1.2% of full scale.
    EXPECT_LT(std::abs(c->samples.front()), 400) << c->name << " starts with a click";
    EXPECT_LT(std::abs(c->samples.back()), 400) << c->name << " ends with a click";
  }
  EXPECT_EQ(names.size(), 6u);
  EXPECT_EQ(sounds::completed(), sounds::completed());  // made once
}

struct MuteRow {
  int stored;
  bool before;
  bool dragonScreens, gridScreens;  // the pause afterwards
};

class MuteRule : public ::testing::TestWithParam<MuteRow> {};

TEST_P(MuteRule, EachKindOfScreenReadsItsOwnKey) {
  const MuteRow row = GetParam();
  ew::PrefStore prefs;
  ew::Engine engine;
  engine.setPrefs(&prefs);
  ew::Audio audio(engine, false);
  prefs.setInt(prefkey::soundMenu, row.stored);
  audio.setPaused(row.before);
  applyDragonScreenSound(engine);
  EXPECT_EQ(audio.paused(), row.dragonScreens) << "\"sound\" = " << row.stored;
  // The other key now holds 0, so a grid rule reading the wrong key would fail the rows that store
  // 2.
  prefs.setInt(prefkey::soundMenu, 0);
  prefs.setInt(prefkey::soundGrid, row.stored);
  audio.setPaused(row.before);
  applyGridScreenSound(engine);
  EXPECT_EQ(audio.paused(), row.gridScreens) << "\"Sound\" = " << row.stored;
}

// Stored 1 leaves the pause as it was on both kinds of screen. The rules part at 0, where dragon
// screens resume and grid screens keep the pause, and at 7 after a pause, where only grid screens
// resume.
INSTANTIATE_TEST_SUITE_P(Table, MuteRule,
                         ::testing::Values(MuteRow{0, true, false, true}, MuteRow{0, false, false, false}, MuteRow{2, false, true, true},
                                           MuteRow{3, true, false, false}, MuteRow{1, true, true, true}, MuteRow{1, false, false, false},
                                           MuteRow{7, true, true, false}),
                         [](const auto& caseInfo) {
                           // The earlier state is part of the name because 0 and 1 are each stored
                           // in two rows, and test names must differ.
                           return "Stored" + std::to_string(caseInfo.param.stored) +
                                  (caseInfo.param.before ? "_WasPaused" : "_WasPlaying");
                         });

}  // namespace
}  // namespace emberwing
