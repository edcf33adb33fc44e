#pragma once
// Draws a built RenderQueue: one instanced draw call per batch, lit by the scene's sun and
// ambient light and faded into the sky by distance (one program for textured batches, one for
// plain ones).
#include "engine/render/GlProgram.h"

namespace ew {

class GpuCache;
class RenderQueue;
struct FrameView;

class MeshPass {
 public:
  bool init();
  ~MeshPass();
  enum Part { Opaque, Transparent };
  // Draws the opaque or the transparent batches; returns the number of draw calls made.
  // The instance data is uploaded with the opaque part.
  int draw(const RenderQueue& queue, const FrameView& view, GpuCache& cache, Part part);

 private:
  GlProgram textured_, plain_;
  GLuint instanceBuffer_ = 0;
  size_t capacity_ = 0;  // instances the buffer holds
};

}  // namespace ew
