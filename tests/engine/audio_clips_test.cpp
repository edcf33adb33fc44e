/*
 * Checks the named clips and the synth functions by measuring samples, not by comparing them with
 * stored audio. The parameterised tests take each name from clips::names(), fetch its clip and
 * judge its length, loudness and edges, then build it again to compare. The Synth tests make small
 * float buffers, change them in place and look at their loudness, sign changes or single values.
 * The last test writes a clip to the temporary directory and reads the header back byte by byte.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipRecipes.h"
#include "engine/audio/Synth.h"

using namespace ew;

namespace {

// The two fields use different scales: peak is in raw 16-bit units, while rms is a fraction of
// full scale. That is why one is tested against 24000 and the other against 0.02.
struct Level {
  int peak = 0;
  double rms = 0;
};

Level measure(const AudioClip& c) {
  Level l;
  double sum = 0;
  for (int16_t s : c.samples) {
    // Widened to int before abs, because -32768 becomes 32768, which does not fit in an int16_t.
    l.peak = std::max(l.peak, std::abs(int(s)));
    sum += double(s) * s;
  }
  // An empty clip reads as silence instead of dividing by zero.
  l.rms = c.samples.empty() ? 0 : std::sqrt(sum / double(c.samples.size())) / 32767.0;
  return l;
}

// Counts the sign changes between neighbouring samples. A sine changes sign twice a cycle, so one
// second of it gives about twice its frequency. Zero counts as positive.
int zeroCrossings(const synth::Buffer& b) {
  int n = 0;
  for (size_t i = 1; i < b.size(); ++i) n += (b[i - 1] < 0.f) != (b[i] < 0.f);
  return n;
}

// Needs a non-empty buffer, as an empty one would give 0 / 0. A sine of amplitude 1 comes to about
// 0.71, so the filter tests read more than 0.6 as kept.
double rms(const synth::Buffer& b) {
  double sum = 0;
  for (float s : b) sum += double(s) * s;
  return std::sqrt(sum / double(b.size()));
}

}  // namespace

class EveryClip : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryClip, IsShortAudibleNormalisedAndStartsAndEndsQuietly) {
  const ClipPtr c = clips::named(GetParam());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->name, GetParam());
  EXPECT_EQ(c->sampleRate, 44100);
  ASSERT_FALSE(c->samples.empty());
  EXPECT_GT(c->seconds(), 0.02f);
  EXPECT_LT(c->seconds(), 1.5f);
  const Level l = measure(*c);
  EXPECT_LT(l.peak, 32000) << "clipping or too hot";
  // Together with the limit above, this puts the peak between about 73 % and 98 % of full scale.
  EXPECT_GT(l.peak, 24000) << "not normalised";
  EXPECT_GT(l.rms, 0.02) << "too quiet to hear";
  // No click at the edges: the first and last samples sit near silence.
  EXPECT_LT(std::abs(int(c->samples.front())), 600);
  EXPECT_LT(std::abs(int(c->samples.back())), 600);
}

TEST_P(EveryClip, IsCachedAndDeterministic) {
  const ClipPtr c = clips::named(GetParam());
  ASSERT_TRUE(c);
  // Compares the pointers, so an equal copy would fail here.
  EXPECT_EQ(clips::named(GetParam()).get(), c.get()) << "the same clip each call";
  using Recipe = AudioClip (*)();
  // Maps each name to the function that builds its clip anew, past the cache. A new clip name
  // needs a row here too, or the check below fails.
  const std::map<std::string, Recipe> recipes = {
      {"click", &recipes::click}, {"chime", &recipes::chime}, {"chimeUp", &recipes::chimeUp},
      {"explosion", &recipes::explosion}, {"whoosh", &recipes::whoosh}, {"fireball", &recipes::fireball},
      {"coin", &recipes::coin}, {"hit", &recipes::hit}};
  ASSERT_TRUE(recipes.count(GetParam()));
  const AudioClip fresh = recipes.at(GetParam())();
  EXPECT_EQ(fresh.samples, c->samples);
}

// GoogleTest accepts only letters, digits and underscores in these names, so other characters are
// replaced. Clip names that differ only in such characters would clash.
INSTANTIATE_TEST_SUITE_P(Clips, EveryClip, ::testing::ValuesIn(clips::names()), [](const auto& caseInfo) {
  std::string n = caseInfo.param;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(Clips, NamedGettersMatchTheLookupAndUnknownIsNull) {
  EXPECT_EQ(clips::names().size(), 8u);
  EXPECT_EQ(clips::click(), clips::named("click"));
  EXPECT_EQ(clips::explosion(), clips::named("explosion"));
  EXPECT_EQ(clips::hit(), clips::named("hit"));
  // The lookup minds the case of the letters.
  EXPECT_EQ(clips::named("Click"), nullptr);
  EXPECT_EQ(clips::named(""), nullptr);
  EXPECT_NE(clips::click()->samples, clips::coin()->samples);
}

TEST(Synth, SinePitchIsExact) {
  const synth::Buffer b = synth::sine(synth::kRate, 441.f);  // one second
  // 441 cycles with two sign changes each make 882; the slack of 2 covers the ends of the buffer.
  EXPECT_NEAR(zeroCrossings(b), 882, 2);
  const synth::Buffer sweep = synth::sineSweep(synth::kRate, 200.f, 800.f);
  // An exponential glide spends the same time in each octave: its crossings lie between the ends'.
  EXPECT_GT(zeroCrossings(sweep), 400);
  // A steady 200 Hz would give 400 crossings and a steady 800 Hz 1600. The glide averages 600 / ln
  // 4, about 433 Hz, and so gives about 866.
  EXPECT_LT(zeroCrossings(sweep), 1600);
}

TEST(Synth, LowPassKeepsLowsAndCutsHighs) {
  synth::Buffer low = synth::sine(8000, 100.f), high = synth::sine(8000, 10000.f);
  synth::lowPass(low, 500.f);
  synth::lowPass(high, 500.f);
  EXPECT_GT(rms(low), 0.6);
  EXPECT_LT(rms(high), 0.05);
}

TEST(Synth, HighPassCutsLowsAndKeepsHighs) {
  synth::Buffer low = synth::sine(8000, 30.f), high = synth::sine(8000, 10000.f);
  synth::highPass(low, 1000.f);
  synth::highPass(high, 1000.f);
  EXPECT_LT(rms(low), 0.05);
  EXPECT_GT(rms(high), 0.6);
}

TEST(Synth, BandPassPassesItsCentreOnly) {
  auto through = [](float hz) {
    synth::Buffer b = synth::sine(8000, hz);
    // The constant function holds the centre at 1000 Hz, which turns the sweep into a fixed
    // filter.
    synth::bandPassSweep(b, 2.f, [](float) { return 1000.f; });
    // Leaves out the first 2000 samples, so that the filter's settling does not count in the
    // loudness.
    return rms(synth::Buffer(b.begin() + 2000, b.end()));
  };
  EXPECT_GT(through(1000.f), 0.6);
  EXPECT_LT(through(100.f), 0.1);
  EXPECT_LT(through(10000.f), 0.1);
}

TEST(Synth, NoiseIsSeededAndEnvelopesShape) {
  EXPECT_EQ(synth::noise(100, 7), synth::noise(100, 7));
  EXPECT_NE(synth::noise(100, 7), synth::noise(100, 8));
  synth::Buffer ones(synth::kRate, 1.f);
  synth::applyExpDecay(ones, 0.1f);
  // After one time constant the level has fallen to 1/e, about 0.368.
  EXPECT_NEAR(ones[synth::frames(0.1f)], std::exp(-1.f), 1e-3);
  synth::Buffer fade(1000, 1.f);
  synth::applyAttack(fade, 0.005f);
  synth::applyFadeOut(fade, 0.005f);
  EXPECT_EQ(fade.front(), 0.f);
  EXPECT_LT(fade.back(), 0.01f);
  // At 44100 samples a second, 0.005 s is about 220 samples, so neither ramp reaches the middle of
  // the 1000.
  EXPECT_EQ(fade[500], 1.f);
  synth::Buffer loud = {0.1f, -2.f, 0.5f};
  synth::normalise(loud, 0.5f);
  // The largest magnitude belongs to the negative sample: 2 must become 0.5, so everything is
  // scaled by 0.25 and 0.1 turns into 0.025.
  EXPECT_FLOAT_EQ(loud[1], -0.5f);
  EXPECT_FLOAT_EQ(loud[0], 0.025f);
}

TEST(Synth, ClipConversionClampsInsteadOfWrapping) {
  const AudioClip c = synth::toClip({2.f, -2.f, 0.5f}, "x");
  // 2 and -2 are held at full scale, and 0.5 * 32767 = 16383.5 rounds up to 16384.
  EXPECT_EQ(c.samples, (std::vector<int16_t>{32767, -32767, 16384}));
}

TEST(Synth, WavFileHasAPcmHeaderAndTheSamples) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "ew_audio_wav";
  std::filesystem::create_directories(dir);
  const auto path = dir / "chime.wav";
  const ClipPtr clip = clips::chime();
  ASSERT_TRUE(synth::writeWav(path, *clip));
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 44 + clip->samples.size() * 2);
  // WAV numbers are little-endian. Each byte is widened before the shift, since a byte moved up by
  // 24 bits could overflow a signed int.
  auto u32 = [&](size_t at) { return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24; };
  auto u16 = [&](size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes in all.
  EXPECT_EQ(u32(4), bytes.size() - 8);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u16(20), 1);  // PCM
  EXPECT_EQ(u16(22), 1);  // mono
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(u32(40), clip->samples.size() * 2);
  // Sample 1000 starts at byte 2044. The cast to int16_t brings back the sign that u16 drops.
  EXPECT_EQ(int16_t(u16(44 + 2 * 1000)), clip->samples[1000]);
  EXPECT_FALSE(synth::writeWav(dir / "no" / "such" / "dir.wav", *clip));
}
