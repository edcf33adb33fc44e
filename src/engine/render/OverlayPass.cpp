/*
 * Draws the list's commands in order as textured triangles, merging neighbours that share a
 * texture into one draw call. Rects and glyphs both become quads in corners_, and flush() sends
 * what has gathered when the texture changes and once more at the end. batchTexture_ belongs to
 * the corners still waiting, so it may change only after a flush.
 */
#include "engine/render/OverlayPass.h"

#include <cstddef>

#include "engine/render/GpuCache.h"
#include "engine/render/Shaders.h"

namespace ew {

bool OverlayPass::init() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  floatAttribute(0, 2, sizeof(Corner), offsetof(Corner, position));
  floatAttribute(1, 2, sizeof(Corner), offsetof(Corner, uv));
  floatAttribute(2, 4, sizeof(Corner), offsetof(Corner, color));
  glBindVertexArray(0);
  return program_.build(shaders::kOverlayVertex, shaders::kOverlayFragment);
}

OverlayPass::~OverlayPass() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
}

void OverlayPass::quad(const Rect& r, Vec2 uv0, Vec2 uv1, const Vec4& c) {
  // There is no index buffer, so the corners a and d on the shared diagonal are stored twice, six
  // corners per quad.
  const Corner a{{r.x, r.y}, uv0, c}, b{{r.x + r.w, r.y}, {uv1.x, uv0.y}, c};
  const Corner d{{r.x + r.w, r.y + r.h}, uv1, c}, e{{r.x, r.y + r.h}, {uv0.x, uv1.y}, c};
  corners_.insert(corners_.end(), {a, b, d, a, d, e});
}

// Relies on draw() having bound vao_ and vbo_. With nothing waiting it returns 0, so callers can
// add the result to their count unconditionally.
int OverlayPass::flush() {
  if (corners_.empty()) return 0;
  glBindTexture(GL_TEXTURE_2D, batchTexture_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners_.size() * sizeof(Corner)), corners_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(corners_.size()));
  corners_.clear();
  return 1;
}

int OverlayPass::draw(const DrawList& list, TextRenderer& text, GpuCache& cache, int screenW, int screenH) {
  if (!program_.ok() || list.commands().empty()) return 0;
  glViewport(0, 0, screenW, screenH);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
  // 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  program_.set("uScreen", Vec2(float(screenW), float(screenH)));
  program_.set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  batchTexture_ = cache.whiteTexture();
  int calls = 0;
  for (const DrawCommand& c : list.commands()) {
    if (c.kind == DrawCommand::Kind::Rect) {
      const GLuint tex = cache.texture(c.texture);
      if (tex != batchTexture_) calls += flush();
      batchTexture_ = tex;
      quad(c.rect, {0.f, 0.f}, {1.f, 1.f}, c.color);
      continue;
    }
    glyphs_.clear();
    const auto atlas = text.layout(c.text, c.fontSize, c.rect, c.align, glyphs_);
    // Skipping before the texture is compared keeps the current batch whole across text that
    // produces no glyphs.
    if (!atlas || glyphs_.empty()) continue;
    const GLuint tex = cache.texture(atlas);
    if (tex != batchTexture_) calls += flush();
    batchTexture_ = tex;
    for (const auto& g : glyphs_) quad(g.rect, g.uv0, g.uv1, c.color);
  }
  calls += flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  return calls;
}

}  // namespace ew
