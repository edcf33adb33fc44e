#pragma once
// The chain of font faces text is drawn from: the first face that has a character's glyph draws
// it (DejaVu for Latin, Greek and Cyrillic, then a CJK fallback). All faces are set to one em
// size, chosen so the first face's ascender-to-descender height is the bake size, and are never
// hinted, so glyph advances scale exactly with the drawn size.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct hb_font_t;

namespace ew {

class FontFaces {
 public:
  // Loads the main face of `chain` at once and each fallback the first time a character needs
  // one; the main face missing leaves the chain empty.
  FontFaces(const std::vector<std::filesystem::path>& chain, float bakePixelSize);
  ~FontFaces();
  FontFaces(const FontFaces&) = delete;
  FontFaces& operator=(const FontFaces&) = delete;

  bool empty() const { return faces_.empty(); }
  // The faces of the chain, the fallbacks among them opened now if they were not yet.
  size_t size() const;
  // The first face with a glyph for `codepoint`, or -1.
  int faceFor(uint32_t codepoint) const;
  // The glyph index of `codepoint` in face `i` (0: the face has none).
  uint32_t glyphIndex(size_t i, uint32_t codepoint) const;
  FT_FaceRec_* face(size_t i) const;
  hb_font_t* shaper(size_t i) const;

  // Main-face metrics per pixel of drawn size.
  float ascent() const { return ascent_; }
  float lineHeight() const { return lineHeight_; }

 private:
  struct Face;
  std::unique_ptr<Face> open(const std::filesystem::path& file) const;
  void openFallbacks() const;
  // Fallbacks join faces_ on first need, which a const lookup may trigger.
  mutable std::vector<std::unique_ptr<Face>> faces_;
  mutable std::vector<std::filesystem::path> unopened_;
  void* library_ = nullptr;  // FT_Library
  long emSize_ = 0;          // 26.6 pixels, from the main face
  float ascent_ = 0.9f, lineHeight_ = 1.2f;
};

}  // namespace ew
