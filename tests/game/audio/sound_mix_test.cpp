// The race's loudest moment, rendered through the master bus to a buffer: the music, the wind at
// boost speed, a wing beat, the boost whoosh, a rock struck, a fireball leaving and one landing, a
// turret shot striking and the completed fanfare all at once. The mix never reaches full scale,
// where the same voices summed without the bus clip; a quiet moment passes the bus unsquashed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "audio/BackgroundMusic.h"
#include "audio/FlightSounds.h"
#include "audio/GameSounds.h"
#include "audio/RaceSounds.h"
#include "engine/audio/MixBus.h"

namespace emberwing {
namespace {

int peakOf(const std::vector<int16_t>& s) {
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
  return peak;
}

std::vector<ew::mixbus::Voice> loudestMoment() {
  const FlightSounds flight;
  const BackgroundMusic music;
  return {{ew::clips::musicLoop(), music.volume, 0, true},
          {ew::clips::windLoop(), flight.windVolumeAt(flight.fullSpeed), 0, true},
          {ew::clips::whoosh(), flight.beatVolume},
          {ew::clips::whoosh(), 1.f},  // the boost starting
          {sounds::explosion(), 1.f},
          {ew::clips::fireball(), RaceSounds::kLaunchVolume},
          {sounds::fruits(), 1.f},
          {sounds::knife(), 1.f},
          {ew::clips::whoosh(), RaceSounds::kPassVolume},
          {sounds::completed(), 1.f}};
}

TEST(SoundMix, TheLoudestMomentOfARaceNeverClipsThroughTheBus) {
  const auto voices = loudestMoment();
  const size_t frames = size_t(44100 * 1.5);
  const int bussed = peakOf(ew::mixbus::render(voices, frames));
  const int raw = peakOf(ew::mixbus::renderUnbussed(voices, frames));
  EXPECT_GE(raw, 32767) << "without the bus the same moment clips (the fault the bus is there for)";
  EXPECT_LT(bussed, 32767);
  EXPECT_LE(bussed, int(ew::mixbus::kCeiling * 32767.f) + 1);
  EXPECT_GT(bussed, 16000) << "and it stays loud";
}

TEST(SoundMix, AQuietMomentPassesTheBusAtItsOwnLevel) {
  const FlightSounds flight;
  const std::vector<ew::mixbus::Voice> wind{{ew::clips::windLoop(), flight.windVolumeAt(0.f), 0, true}};
  const size_t frames = 44100;
  const int bussed = peakOf(ew::mixbus::render(wind, frames));
  const int raw = peakOf(ew::mixbus::renderUnbussed(wind, frames));
  const float expected = float(raw) * ew::mixbus::kVoiceGain * ew::mixbus::kMakeUp;
  EXPECT_NEAR(float(bussed), expected, expected * 0.02f + 2.f) << "below the knee the bus is a plain gain";
}

TEST(SoundMix, TheLimiterBendsOnlyAboveItsKneeAndNeverPastItsCeiling) {
  for (float x : {0.f, 0.1f, -0.3f, ew::mixbus::kKnee}) EXPECT_FLOAT_EQ(ew::mixbus::limit(x), x);
  EXPECT_GT(ew::mixbus::limit(0.7f), ew::mixbus::limit(0.6f));  // bent, not flattened
  float last = ew::mixbus::kKnee;
  for (float x = ew::mixbus::kKnee + 0.05f; x < 4.f; x += 0.05f) {
    const float y = ew::mixbus::limit(x);
    EXPECT_GE(y, last);  // louder in is never quieter out
    EXPECT_LE(y, ew::mixbus::kCeiling);
    EXPECT_FLOAT_EQ(ew::mixbus::limit(-x), -y);
    last = y;
  }
}

}  // namespace
}  // namespace emberwing
