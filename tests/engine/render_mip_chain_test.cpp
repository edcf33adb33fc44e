// Mip levels made on the CPU: the sizes GL expects of each level, and each texel the mean of the
// texels it covers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MipChain.h"

using namespace ew;

namespace {

// An image whose texel (x, y) has red x, green y, blue x + 10 y and alpha 255 - x.
std::vector<uint8_t> ramp(int w, int h) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px.insert(px.end(), {uint8_t(x), uint8_t(y), uint8_t(x + 10 * y), uint8_t(255 - x)});
  return px;
}

}  // namespace

TEST(MipChain, EachTexelIsTheRoundedMeanOfWhatItCovers) {
  const std::vector<uint8_t> src = ramp(4, 2);
  const MipLevel m = halveImage(src.data(), 4, 2);
  ASSERT_EQ(m.width, 2);
  ASSERT_EQ(m.height, 1);
  // Texel 1 covers x 2..3, y 0..1: red (2+3+2+3)/4 = 2.5 -> 3, green 0.5 -> 1, blue (2+3+12+13)/4 = 7.5 -> 8, alpha 252.5 -> 253.
  EXPECT_EQ((std::vector<uint8_t>(m.rgba.begin() + 4, m.rgba.end())), (std::vector<uint8_t>{3, 1, 8, 253}));
  EXPECT_EQ((std::vector<uint8_t>(m.rgba.begin(), m.rgba.begin() + 4)), (std::vector<uint8_t>{1, 1, 6, 255}));
}

struct SizeCase {
  int w, h;        // the image
  int mw, mh;      // its next level
  int levels;      // levels below it down to 1 x 1
  int firstRed;    // red of the next level's first texel, from ramp()
};

class MipSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MipSizes, FollowGlsLevelSizesDownToOneTexel) {
  const SizeCase c = GetParam();
  const std::vector<uint8_t> src = ramp(c.w, c.h);
  const std::vector<MipLevel> chain = mipChain(src.data(), c.w, c.h);
  ASSERT_EQ(int(chain.size()), c.levels);
  if (chain.empty()) return;
  EXPECT_EQ(chain.front().width, c.mw);
  EXPECT_EQ(chain.front().height, c.mh);
  EXPECT_EQ(int(chain.front().rgba[0]), c.firstRed);
  for (size_t i = 0; i < chain.size(); ++i) {
    const int pw = i ? chain[i - 1].width : c.w, ph = i ? chain[i - 1].height : c.h;
    EXPECT_EQ(chain[i].width, std::max(pw / 2, 1)) << "level " << i + 1;
    EXPECT_EQ(chain[i].height, std::max(ph / 2, 1)) << "level " << i + 1;
    EXPECT_EQ(chain[i].rgba.size(), size_t(chain[i].width) * size_t(chain[i].height) * 4) << "level " << i + 1;
  }
  EXPECT_EQ(chain.back().width, 1);
  EXPECT_EQ(chain.back().height, 1);
}

INSTANTIATE_TEST_SUITE_P(Images, MipSizes,
                         ::testing::Values(SizeCase{256, 256, 128, 128, 8, 1},  // (0 + 1) / 2 rounds up to 1
                                           SizeCase{8, 2, 4, 1, 3, 1},
                                           SizeCase{5, 3, 2, 1, 2, 1},  // odd sides: the last column and row are left out
                                           SizeCase{1, 4, 1, 2, 2, 0},  // a column: only pairs down it
                                           SizeCase{1, 1, 0, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<SizeCase>& p) {
                           return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

TEST(MipChain, AFlatImageStaysFlatAtEveryLevel) {
  const std::vector<uint8_t> flat(size_t(64) * 32 * 4, 77);
  for (const MipLevel& m : mipChain(flat.data(), 64, 32))
    for (uint8_t v : m.rgba) ASSERT_EQ(v, 77) << m.width << "x" << m.height;
}
