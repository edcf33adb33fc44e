#pragma once
// Draws the 2D layer (rects, images, text) over the whole window in the DrawList's order.
#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/DrawList.h"

namespace ew {

class GpuCache;

class OverlayPass {
 public:
  bool init();
  ~OverlayPass();
  // Returns the number of draw calls made.
  int draw(const DrawList& list, TextRenderer& text, GpuCache& cache, int screenW, int screenH);

 private:
  struct Corner {
    Vec2 position, uv;
    Vec4 color;
  };
  void quad(const Rect& r, Vec2 uv0, Vec2 uv1, const Vec4& color);
  int flush();

  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<Corner> corners_;
  std::vector<TextRenderer::Quad> glyphs_;
  GLuint batchTexture_ = 0;
};

}  // namespace ew
