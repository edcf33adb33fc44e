/*
 * Opens a chain of font files and keeps a FreeType face and a HarfBuzz font for each one that
 * loads. The first file is the main face: its metrics give the line measures and the character
 * size used for all of them. If it or the library fails, the list stays empty and faceFor finds
 * nothing. The indices that faceFor returns are the ones the other lookups take.
 */
#include "engine/ui/FontFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include "engine/io/RegularFile.h"
#include "engine/log/Log.h"

namespace ew {

namespace {
constexpr std::size_t kMaxFontBytes = std::size_t(64) << 20;  // the largest real fonts are a few MiB
}

struct FontFaces::Face {
  std::string bytes;  // FreeType reads the face from here for as long as it lives
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
  // The HarfBuzz font goes before the face it refers to, and `bytes` is destroyed after this body,
  // when nothing reads it any more.
  ~Face() {
    if (hb) hb_font_destroy(hb);
    if (ft) FT_Done_Face(ft);
  }
};

FontFaces::FontFaces(const std::vector<std::filesystem::path>& chain, float bakePixelSize) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    log("Font library could not start; text is measured with a fixed-width fallback");
    return;
  }
  library_ = lib;
  FT_F26Dot6 emSize = 0;  // 26.6 pixels, from the main face
  for (size_t i = 0; i < chain.size(); ++i) {
    auto face = std::make_unique<Face>();
    if (readRegularFile(chain[i], kMaxFontBytes, face->bytes) != FileRead::Ok ||
        FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(face->bytes.data()), FT_Long(face->bytes.size()), 0, &face->ft) != 0 ||
        !FT_IS_SCALABLE(face->ft)) {
      if (i == 0) return;  // no main face: no text
      log("Fallback font missing or unreadable; characters only it has are drawn as '?'");
      continue;
    }
    if (i == 0) {
      const float units = float(face->ft->ascender - face->ft->descender);
      ascent_ = float(face->ft->ascender) / units;
      lineHeight_ = float(face->ft->height) / units;
      // Picks the em size at which ascender to descender spans bakePixelSize. With ascender 900,
      // descender -300, 1000 units per em and a size of 48, that is 48 * 1000 / 1200 = 40 pixels,
      // or 2560 in 26.6 format.
      emSize = FT_F26Dot6(bakePixelSize * float(face->ft->units_per_EM) / units * 64.f + 0.5f);
    }
    // At 72 dpi a point equals a pixel; a width of 0 means the same as the height.
    FT_Set_Char_Size(face->ft, 0, emSize, 72, 72);
    face->hb = hb_ft_font_create_referenced(face->ft);
    hb_ft_font_set_load_flags(face->hb, FT_LOAD_NO_HINTING);
    faces_.push_back(std::move(face));
  }
}

FontFaces::~FontFaces() {
  // Faces must go first, because FT_Done_FreeType also destroys the faces still open in the
  // library.
  faces_.clear();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Earlier faces win. Glyph index 0 means the face lacks the character. Skipped fallback files take
// no slot, so the result is not a position in the chain.
int FontFaces::faceFor(uint32_t cp) const {
  for (size_t i = 0; i < faces_.size(); ++i)
    if (FT_Get_Char_Index(faces_[i]->ft, cp) != 0) return int(i);
  return -1;
}

// `i` is not checked, so a -1 from faceFor must be handled before calling.
uint32_t FontFaces::glyphIndex(size_t i, uint32_t cp) const { return FT_Get_Char_Index(faces_[i]->ft, cp); }

FT_FaceRec_* FontFaces::face(size_t i) const { return faces_[i]->ft; }
hb_font_t* FontFaces::shaper(size_t i) const { return faces_[i]->hb; }

}  // namespace ew
