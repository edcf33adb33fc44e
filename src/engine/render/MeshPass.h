#pragma once
// Draws a built RenderQueue: one instanced draw call per batch, lit by the scene's sun and
// ambient light and faded into the sky by distance.
#include "engine/render/GlProgram.h"

namespace ew {

class GpuCache;
class RenderQueue;
struct FrameView;

class MeshPass {
 public:
  bool init();
  ~MeshPass();
  // Returns the number of draw calls made.
  int draw(const RenderQueue& queue, const FrameView& view, GpuCache& cache);

 private:
  GlProgram program_;
  GLuint instanceBuffer_ = 0;
  size_t capacity_ = 0;  // instances the buffer holds
};

}  // namespace ew
