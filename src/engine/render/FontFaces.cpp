/*
 * Opens font files through FreeType, pairs each with a HarfBuzz font, and finds the face that has
 * a given character. The constructor opens only the main face and takes the metrics and shared em
 * size from it. The other paths wait in unopened_ until faceFor() misses in the main face or
 * size() is called.
 */
#include "engine/render/FontFaces.h"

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
  ~Face() {
    // The HarfBuzz font holds its own reference to the FreeType face, so it is let go first. bytes
    // is destroyed after this body, when neither needs it.
    if (hb) hb_font_destroy(hb);
    if (ft) FT_Done_Face(ft);
  }
};

FontFaces::FontFaces(const std::vector<std::filesystem::path>& chain, float bakePixelSize) {
  FT_Library lib = nullptr;
  if (chain.empty() || FT_Init_FreeType(&lib) != 0) return;
  library_ = lib;
  std::unique_ptr<Face> main = open(chain[0]);
  if (!main) return;  // no main face: no text
  const float units = float(main->ft->ascender - main->ft->descender);
  ascent_ = float(main->ft->ascender) / units;
  lineHeight_ = float(main->ft->height) / units;
  // Scales the em so that ascender to descender spans the bake size, in 1/64 pixel. With an em of
  // 1000, ascender 900 and descender -300, a bake size of 48 gives 48 * 1000 / 1200 = 40 pixels,
  // stored as 2560.
  emSize_ = FT_F26Dot6(bakePixelSize * float(main->ft->units_per_EM) / units * 64.f + 0.5f);
  FT_Set_Char_Size(main->ft, 0, emSize_, 72, 72);
  main->hb = hb_ft_font_create_referenced(main->ft);
  hb_ft_font_set_load_flags(main->hb, FT_LOAD_NO_HINTING);
  faces_.push_back(std::move(main));
  unopened_.assign(chain.begin() + 1, chain.end());
}

std::unique_ptr<FontFaces::Face> FontFaces::open(const std::filesystem::path& file) const {
  auto face = std::make_unique<Face>();
  if (readRegularFile(file, kMaxFontBytes, face->bytes) != FileRead::Ok ||
      FT_New_Memory_Face(static_cast<FT_Library>(library_), reinterpret_cast<const FT_Byte*>(face->bytes.data()), FT_Long(face->bytes.size()),
                         0, &face->ft) != 0 ||
      !FT_IS_SCALABLE(face->ft))
    return nullptr;
  return face;
}

void FontFaces::openFallbacks() const {
  if (unopened_.empty() || faces_.empty()) return;
  for (const std::filesystem::path& file : unopened_) {
    std::unique_ptr<Face> face = open(file);
    if (!face) {
      log("Fallback font missing or unreadable; characters only it has are drawn as '?'");
      continue;
    }
    FT_Set_Char_Size(face->ft, 0, emSize_, 72, 72);  // the main face's em, so the faces match
    face->hb = hb_ft_font_create_referenced(face->ft);
    hb_ft_font_set_load_flags(face->hb, FT_LOAD_NO_HINTING);
    // A file that failed is skipped, so an index into faces_ can be lower than the file's place in
    // the chain.
    faces_.push_back(std::move(face));
  }
  // Failed paths are dropped too, so each file is tried and logged once.
  unopened_.clear();
}

size_t FontFaces::size() const {
  openFallbacks();
  return faces_.size();
}

FontFaces::~FontFaces() {
  // FT_Done_FreeType also destroys the faces still open in the library, so the faces must go
  // before it.
  faces_.clear();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

int FontFaces::faceFor(uint32_t cp) const {
  if (faces_.empty()) return -1;
  // Glyph index 0 means the face lacks the character. Text the main face covers returns here and
  // opens no fallback.
  if (FT_Get_Char_Index(faces_[0]->ft, cp) != 0) return 0;
  openFallbacks();
  for (size_t i = 1; i < faces_.size(); ++i)
    if (FT_Get_Char_Index(faces_[i]->ft, cp) != 0) return int(i);
  return -1;
}

uint32_t FontFaces::glyphIndex(size_t i, uint32_t cp) const { return FT_Get_Char_Index(faces_[i]->ft, cp); }

FT_FaceRec_* FontFaces::face(size_t i) const { return faces_[i]->ft; }
hb_font_t* FontFaces::shaper(size_t i) const { return faces_[i]->hb; }

}  // namespace ew
