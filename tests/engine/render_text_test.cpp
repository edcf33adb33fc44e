// Text layout from the TrueType atlas, headless.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Font.h"

using namespace ew;

namespace {

// Lays out and measures short strings, then checks the resulting quads and sizes against the
// requested box, the atlas and one another. Each fixture test gets its own default-constructed
// TextRenderer and is skipped when that has no font loaded. The two plain tests build theirs
// differently, one from a path that does not exist and one from the shared Font, whose own
// measurements and layout serve as the expected values.
struct TextFixture : ::testing::Test {
  TextRenderer text;
  void SetUp() override {
    if (!text.loaded()) GTEST_SKIP() << "DejaVuSans is not installed";
  }
  // Starts from inverted bounds, so the first quad replaces all four. An empty list would give a
  // width of -2e9, so the caller asserts the quad count first.
  Rect extent(const std::vector<TextRenderer::Quad>& q) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& g : q) x0 = std::min(x0, g.rect.x), y0 = std::min(y0, g.rect.y), x1 = std::max(x1, g.rect.x + g.rect.w), y1 = std::max(y1, g.rect.y + g.rect.h);
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

TEST_F(TextFixture, MeasureGrowsWithTextAndSize) {
  const Vec2 small = text.measure("Dragon", 16.f), big = text.measure("Dragon", 32.f);
  EXPECT_GT(small.x, 30.f);
  EXPECT_NEAR(big.x, small.x * 2.f, 1.f);
  EXPECT_GT(text.measure("Dragons", 16.f).x, small.x);
  EXPECT_NEAR(text.measure("A\nB", 16.f).y, 2.f * text.lineHeight(16.f), 1e-3f);
  EXPECT_EQ(text.measure("", 16.f), Vec2(0.f));
}

TEST_F(TextFixture, AlignmentPlacesTheTextInItsBox) {
  const Rect box{100.f, 50.f, 300.f, 100.f};
  struct Case { TextAlign align; float expectLeft, expectTop; };  // fractions of the free space
  for (const Case& c : {Case{TextAlign::UpperLeft, 0.f, 0.f}, Case{TextAlign::MiddleCenter, 0.5f, 0.5f}, Case{TextAlign::LowerRight, 1.f, 1.f}}) {
    std::vector<TextRenderer::Quad> quads;
    ASSERT_TRUE(text.layout("Wings", 24.f, box, c.align, quads));
    ASSERT_EQ(quads.size(), 5u);
    const Rect e = extent(quads);
    const Vec2 size = text.measure("Wings", 24.f);
    // Horizontally the glyph edges may sit a little off the measured box, hence the 4 units of
    // slack. Vertically the quads need only stay within the measured height, which they need not
    // fill.
    EXPECT_NEAR(e.x, box.x + (box.w - size.x) * c.expectLeft, 4.f) << int(c.align);
    EXPECT_GE(e.y, box.y + (box.h - size.y) * c.expectTop - 1.f) << int(c.align);
    EXPECT_LE(e.y + e.h, box.y + (box.h - size.y) * c.expectTop + size.y + 1.f) << int(c.align);
  }
}

TEST_F(TextFixture, GlyphsSampleInsideTheAtlasAndSpacesDrawNothing) {
  std::vector<TextRenderer::Quad> quads;
  const auto atlas = text.layout("a b\xc3\xa9\xff", 18.f, {0, 0, 200, 40}, TextAlign::UpperLeft, quads);  // é, then a broken byte
  ASSERT_TRUE(atlas && atlas->valid());
  // Five characters go in and four quads come out, because the space has none.
  EXPECT_EQ(quads.size(), 4u);  // a, b, é, and '?' for the broken byte
  for (const auto& q : quads) {
    EXPECT_GE(q.uv0.x, 0.f);
    EXPECT_LE(q.uv1.x, 1.f);
    EXPECT_LT(q.uv0.y, q.uv1.y);
  }
}

}  // namespace

TEST(Text, MissingFontDrawsNothingAndSaysSo) {
  // Has to exist before the renderer, or the message about the font would be missed.
  LogCapture capture;
  TextRenderer text("/nonexistent/font.ttf");
  EXPECT_FALSE(text.loaded());
  EXPECT_TRUE(capture.contains("Font could not be read"));
  std::vector<TextRenderer::Quad> quads;
  EXPECT_EQ(text.layout("Hi", 16.f, {0, 0, 10, 10}, TextAlign::UpperLeft, quads), nullptr);
  EXPECT_TRUE(quads.empty());
  EXPECT_EQ(text.measure("Hi", 16.f), Vec2(0.f));
}

TEST(Text, WithTheUiFontDrawnTextMatchesWhatWidgetsMeasure) {
  const Font& font = Font::get();
  if (!font.loaded()) GTEST_SKIP() << "DejaVuSans is not installed";
  TextRenderer text(font);
  ASSERT_TRUE(text.loaded());
  EXPECT_EQ(text.measure("Race start", 22.f), font.measure("Race start", 22.f));
  std::vector<TextRenderer::Quad> quads;
  const auto atlas = text.layout("Go!", 30.f, {10, 10, 100, 40}, TextAlign::MiddleCenter, quads);
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->width, font.atlasWidth());
  const auto expected = font.layout("Go!", 30.f, {10, 10, 100, 40}, TextAlign::MiddleCenter);
  ASSERT_EQ(quads.size(), expected.size());
  // Indexing expected is in range only because the sizes were asserted equal above.
  for (size_t i = 0; i < quads.size(); ++i) EXPECT_EQ(quads[i].rect.x, expected[i].rect.x);
}
