#include "engine/render/TextShaper.h"

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

#include "engine/render/Font.h"
#include "engine/render/FontFaces.h"

namespace ew {

namespace {

// Characters that take the face of the text around them rather than choosing one: spaces,
// combining marks, joiners and other invisible format characters.
bool followsItsNeighbours(uint32_t cp) {
  const int8_t type = u_charType(UChar32(cp));
  return type == U_SPACE_SEPARATOR || type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK ||
         type == U_FORMAT_CHAR || type == U_CONTROL_CHAR;
}

struct Decoded {
  std::vector<uint32_t> codepoints;
  std::vector<int> face;       // per code point
  std::vector<UChar> utf16;    // for the bidi pass
  std::vector<int32_t> cpAt;   // code point index of each UTF-16 unit
};

Decoded decode(std::string_view line, const FontFaces& faces) {
  Decoded d;
  for (size_t i = 0; i < line.size();) {
    uint32_t cp = nextCodepoint(line, i);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = '?';
    d.codepoints.push_back(cp);
  }
  int previous = 0;
  for (uint32_t& cp : d.codepoints) {
    int f = followsItsNeighbours(cp) ? previous : faces.faceFor(cp);
    if (f < 0) cp = '?', f = 0;  // no face has it
    d.face.push_back(f);
    previous = f;
  }
  for (size_t k = 0; k < d.codepoints.size(); ++k) {
    UChar units[2];
    int32_t n = 0;
    U16_APPEND_UNSAFE(units, n, UChar32(d.codepoints[k]));  // decode() left only scalar values
    for (int32_t u = 0; u < n; ++u) {
      d.utf16.push_back(units[u]);
      d.cpAt.push_back(int32_t(k));
    }
  }
  return d;
}

// Shapes code points [begin, end) of one face and direction; appends them at `pen`.
void shapeStretch(const Decoded& d, size_t begin, size_t end, bool rtl, const FontFaces& faces, ShapedLine& out, float& pen) {
  const int face = d.face[begin];
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_codepoints(buf, d.codepoints.data(), int(d.codepoints.size()), unsigned(begin), int(end - begin));
  hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buf);  // script and language; the direction stays as set
  hb_shape(faces.shaper(size_t(face)), buf, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
  for (unsigned g = 0; g < count; ++g) {  // HarfBuzz gives glyphs in drawing order, left to right
    out.glyphs.push_back({uint16_t(face), info[g].codepoint, pen + float(pos[g].x_offset) / 64.f, float(pos[g].y_offset) / 64.f});
    pen += float(pos[g].x_advance) / 64.f;
  }
  hb_buffer_destroy(buf);
}

// One run of a single direction: stretches of one face, placed in drawing order.
void shapeRun(const Decoded& d, size_t begin, size_t end, bool rtl, const FontFaces& faces, ShapedLine& out, float& pen) {
  std::vector<std::pair<size_t, size_t>> stretches;
  for (size_t s = begin; s < end;) {
    size_t e = s + 1;
    while (e < end && d.face[e] == d.face[s]) ++e;
    stretches.emplace_back(s, e);
    s = e;
  }
  if (rtl) std::reverse(stretches.begin(), stretches.end());  // the first letters are drawn rightmost
  for (const auto& [s, e] : stretches) shapeStretch(d, s, e, rtl, faces, out, pen);
}

}  // namespace

ShapedLine shapeLine(std::string_view line, const FontFaces& faces) {
  ShapedLine out;
  if (faces.empty() || line.empty()) return out;
  const Decoded d = decode(line, faces);
  float pen = 0.f;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_open(), &ubidi_close);
  ubidi_setPara(bidi.get(), d.utf16.data(), int32_t(d.utf16.size()), UBIDI_LTR, nullptr, &status);
  const int32_t runs = U_SUCCESS(status) ? ubidi_countRuns(bidi.get(), &status) : 0;
  if (U_FAILURE(status) || runs <= 0) {
    shapeRun(d, 0, d.codepoints.size(), false, faces, out, pen);
  } else {
    for (int32_t r = 0; r < runs; ++r) {
      int32_t start = 0, length = 0;
      const UBiDiDirection dir = ubidi_getVisualRun(bidi.get(), r, &start, &length);
      if (length <= 0) continue;
      const size_t first = size_t(d.cpAt[size_t(start)]), last = size_t(d.cpAt[size_t(start + length - 1)]) + 1;
      shapeRun(d, first, last, dir == UBIDI_RTL, faces, out, pen);
    }
  }
  out.width = pen;
  return out;
}

}  // namespace ew
