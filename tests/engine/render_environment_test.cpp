// Sky presets, the Environment's derived lighting, and the procedural textures.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/Engine.h"
#include "engine/render/Environment.h"
#include "engine/render/Texture.h"

using namespace ew;

TEST(Skies, PresetsAreNamedDistinctAndWrapAround) {
  ASSERT_GE(skies::presetCount(), 6);
  std::set<std::string> names;
  for (int i = 0; i < skies::presetCount(); ++i) {
    // The copy stays alive for the whole inner loop, which compares it with presets 0 to i - 1, so
    // each pair is checked once and no preset is compared with itself.
    const SkyMaterial a = skies::preset(i);
    names.insert(a.name);
    // The two distances are added, so presets may share a horizon or a top colour, but not come
    // close in both.
    for (int j = 0; j < i; ++j) EXPECT_GT(glm::distance(a.horizon, skies::preset(j).horizon) + glm::distance(a.top, skies::preset(j).top), 0.1f);
  }
  EXPECT_EQ(names, (std::set<std::string>{"day", "dusk", "night", "storm", "dawn", "ember"}));
  // Indices wrap at both ends: with n presets, -1 gives preset n - 1 and n gives preset 0, "day".
  EXPECT_EQ(skies::preset(-1).name, skies::preset(skies::presetCount() - 1).name);
  EXPECT_EQ(skies::preset(skies::presetCount()).name, "day");
}

TEST(Skies, EnvironmentTakesItsLightAndFogFromTheSky) {
  Engine engine;
  Environment& env = engine.create("Environment").add<Environment>();
  EXPECT_EQ(env.sky.name, "day");
  // applySky also derives the fog and sun values, so the checks below read the results without
  // running a frame.
  env.applySky(skies::preset(5));
  EXPECT_EQ(env.fogColor, env.sky.horizon) << "fog melts into the horizon";
  EXPECT_NEAR(glm::length(env.sunDirection), 1.f, 1e-5f);
  EXPECT_GT(env.sunColor.x, env.sunColor.z) << "ember light is warm";
}

TEST(Textures, GeneratorsMakeValidImagesOfTheAskedColours) {
  const auto solid = makeSolidTexture({1.f, 0.5f, 0.f, 1.f});
  ASSERT_TRUE(solid->valid());
  // With 8 bits per channel 0.5 has no exact value (127/255 is 0.498, 128/255 is 0.502), hence the
  // tolerance.
  EXPECT_NEAR(solid->pixel(0, 0).y, 0.5f, 0.01f);
  // Eight pixels split into two cells a side makes cells 4 pixels wide: x = 4 starts the second
  // cell, and (4, 4) is one step both ways, back to the first colour.
  const auto checker = makeCheckerTexture(8, 2, Vec4(1.f), Vec4(0.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(checker->pixel(0, 0), Vec4(1.f));
  EXPECT_EQ(checker->pixel(4, 0), Vec4(0.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(checker->pixel(4, 4), Vec4(1.f));
  // The gradient runs down the rows, and row 15, the last of 16, reaches the end colour exactly.
  const auto gradient = makeGradientTexture(16, {0, 0, 1, 1}, {1, 0, 0, 1});
  EXPECT_EQ(gradient->pixel(0, 0), Vec4(0, 0, 1, 1));
  EXPECT_EQ(gradient->pixel(0, 15), Vec4(1, 0, 0, 1));
  // The last argument is the seed: equal seeds must repeat every byte, and 8 must give another
  // image.
  const auto n1 = makeNoiseTexture(32, Vec4(0.f), Vec4(1.f), 7), n2 = makeNoiseTexture(32, Vec4(0.f), Vec4(1.f), 7);
  EXPECT_EQ(n1->rgba, n2->rgba);
  EXPECT_NE(n1->rgba, makeNoiseTexture(32, Vec4(0.f), Vec4(1.f), 8)->rgba);
  // Alpha tells this apart from a black cell, whose alpha is 1.
  EXPECT_EQ(checker->pixel(-1, 0), Vec4(0.f)) << "outside the image";
}

TEST(Textures, UnreadableImageFileGivesAClearError) {
  std::string error;
  EXPECT_EQ(loadTexture("/nonexistent/dragon.png", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/dragon.png"), std::string::npos);
}

// A PNG of a few dozen bytes may claim 10000 x 10000 pixels (400 MB to decode); it is refused before decoding, as is
// anything that is not a regular file.
TEST(Textures, ImagesThatAreTooLargeOrNotFilesAreRefused) {
  const std::string huge = ::testing::TempDir() + "/huge.png";
  {
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    // The temporary stream closes at the end of this statement, so the file is complete before
    // loadTexture opens it.
    std::ofstream(huge, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
  }
  const struct {
    std::string path;
    const char* says;
  } cases[] = {{huge, "larger than 8192 x 8192 pixels"}, {"/dev/zero", "is not a regular file"}};
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(loadTexture(c.path, &error), nullptr);
    EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
  }
}
