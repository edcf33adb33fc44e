// Text in any script: faces chosen per character, right-to-left runs, and an atlas that never lets
// one glyph bleed into the next when drawn small.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/render/Font.h"
#include "engine/render/FontFaces.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextShaper.h"

using namespace ew;

namespace {

const std::vector<std::filesystem::path> kChain{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", kFallbackFontPath};

struct ScriptsFixture : ::testing::Test {
  FontFaces faces{kChain, 48.f};
  void SetUp() override {
    if (faces.size() < 2) GTEST_SKIP() << "DejaVuSans or the CJK fallback font is not installed";
  }
  uint32_t glyphOf(size_t face, uint32_t cp) { return faces.glyphIndex(face, cp); }
};

TEST_F(ScriptsFixture, EveryScriptOfAPlayersNameFindsAFaceThatDrawsIt) {
  struct Case { const char* text; size_t letters; size_t face; };
  for (const Case& c : {Case{"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", 5, 0},           // Ωμέγα
                        Case{"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 6, 0},   // Привет
                        Case{"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 3, 1},               // 日本語
                        Case{"\xE3\x83\x89\xE3\x83\xA9\xE3\x82\xB4\xE3\x83\xB3", 4, 1}}) {  // ドラゴン
    const ShapedLine line = shapeLine(c.text, faces);
    ASSERT_EQ(line.glyphs.size(), c.letters) << c.text;
    for (const ShapedGlyph& g : line.glyphs) {
      EXPECT_EQ(g.face, c.face) << c.text;
      EXPECT_NE(g.glyph, 0u) << c.text << ": drawn as the missing-glyph box";
      EXPECT_NE(g.glyph, glyphOf(0, '?')) << c.text << ": drawn as '?'";
    }
    EXPECT_GT(line.width, 0.f);
  }
}

TEST_F(ScriptsFixture, ARightToLeftNameDrawsRightToLeftWithoutMovingTheTextAroundIt) {
  // "ab שלום cd": the Latin stays where it is, the Hebrew reads from the right.
  const ShapedLine line = shapeLine("ab \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D cd", faces);
  auto xOf = [&](uint32_t cp) {
    const uint32_t id = glyphOf(0, cp);
    for (const ShapedGlyph& g : line.glyphs)
      if (g.glyph == id) return g.x;
    ADD_FAILURE() << "no glyph for U+" << std::hex << cp;
    return 0.f;
  };
  EXPECT_LT(xOf('a'), xOf('b'));
  EXPECT_LT(xOf('b'), xOf(0x05DD));       // ם, the last Hebrew letter, drawn leftmost of the word
  EXPECT_LT(xOf(0x05DD), xOf(0x05D5));
  EXPECT_LT(xOf(0x05DC), xOf(0x05E9));    // ש, the first letter, drawn rightmost
  EXPECT_LT(xOf(0x05E9), xOf('c'));
  EXPECT_LT(xOf('c'), xOf('d'));
}

TEST_F(ScriptsFixture, BrokenBytesAndCharactersNoFaceHasDrawAsAQuestionMark) {
  const ShapedLine line = shapeLine("a\xFF" "\xF0\x9F\x9B\xB8", faces);  // a, a stray byte, a character outside both faces
  ASSERT_EQ(line.glyphs.size(), 3u);
  EXPECT_EQ(line.glyphs[1].glyph, glyphOf(0, '?'));
  EXPECT_EQ(line.glyphs[2].glyph, glyphOf(0, '?'));
}

TEST(GlyphAtlasPadding, EveryMipBlockAroundAGlyphHoldsOnlyThatGlyph) {
  GlyphAtlas atlas(256, 256);
  struct Placed { GlyphAtlas::Slot slot; int w, h; uint8_t value; };
  std::vector<Placed> placed;
  for (int i = 0; i < 60; ++i) {
    const int w = 3 + (i * 7) % 29, h = 5 + (i * 11) % 31;
    const uint8_t value = uint8_t(i + 1);
    std::vector<uint8_t> bitmap(size_t(w * h), value);
    const auto slot = atlas.add(w, h, bitmap.data(), w);
    if (!slot) break;
    placed.push_back({*slot, w, h, value});
  }
  ASSERT_GT(placed.size(), 20u);
  constexpr int block = GlyphAtlas::kCellAlign;
  for (const Placed& p : placed) {
    // The blocks the glyph touches and one more on every side: what an 8x8 mip level and its
    // bilinear filter read when the glyph is drawn an eighth of its baked size.
    const int x0 = std::max(0, (p.slot.x / block - 1) * block), y0 = std::max(0, (p.slot.y / block - 1) * block);
    const int x1 = std::min(atlas.width(), ((p.slot.x + p.w - 1) / block + 2) * block);
    const int y1 = std::min(atlas.height(), ((p.slot.y + p.h - 1) / block + 2) * block);
    std::set<uint8_t> seen;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (uint8_t v = atlas.pixels()[size_t(y * atlas.width() + x)]) seen.insert(v);
    EXPECT_EQ(seen, std::set<uint8_t>{p.value}) << "glyph " << int(p.value);
  }
  const uint32_t before = atlas.revision();
  atlas.clear();
  EXPECT_GT(atlas.revision(), before);
  EXPECT_TRUE(std::all_of(atlas.pixels().begin(), atlas.pixels().end(), [](uint8_t v) { return v == 0; }));
}

TEST(FontScripts, TheUiFontLaysOutGreekCyrillicAndJapaneseAsTheirOwnGlyphs) {
  const Font& font = Font::get();
  if (!font.loaded()) GTEST_SKIP() << "DejaVu fonts are not installed";
  const Rect box{0, 0, 600, 40};
  const std::vector<GlyphQuad> question = font.layout("?", 20.f, box, TextAlign::UpperLeft);
  ASSERT_EQ(question.size(), 1u);
  const uint32_t revision = font.atlasRevision();
  const auto quads = font.layout("\xCE\xA9 \xD0\x96 \xE7\xAB\x9C", 20.f, box, TextAlign::UpperLeft);  // Ω Ж 竜
  ASSERT_EQ(quads.size(), 3u);
  for (const GlyphQuad& q : quads) EXPECT_NE(q.uv0, question[0].uv0);
  EXPECT_GT(font.atlasRevision(), revision) << "the kanji was new to the atlas";
  EXPECT_GT(font.measure("\xE7\xAB\x9C", 20.f).x, 10.f);
}

}  // namespace
