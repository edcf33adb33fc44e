#pragma once
// Turns one line of UTF-8 into positioned glyphs: the line is split into runs of one direction
// (right-to-left scripts drawn right to left, the line itself always left to right, so a Hebrew
// or Arabic name never reorders the text around it), each run into stretches of one face of the
// chain, and each stretch shaped by HarfBuzz (kerning, ligatures, marks, joined Arabic letters).
#include <cstdint>
#include <string_view>
#include <vector>

namespace ew {

class FontFaces;

struct ShapedGlyph {
  uint16_t face = 0;
  uint32_t glyph = 0;  // glyph index in that face
  float x = 0, y = 0;  // pen position of the glyph's origin, bake pixels (y up)
};

struct ShapedLine {
  std::vector<ShapedGlyph> glyphs;  // left to right as drawn
  float width = 0;                  // bake pixels
};

// `line` holds no '\n'. Malformed UTF-8, and characters that no face has, are drawn as '?'.
ShapedLine shapeLine(std::string_view line, const FontFaces& faces);

}  // namespace ew
