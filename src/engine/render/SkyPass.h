#pragma once
// Fills what the meshes left of a camera's viewport with the procedural sky: gradient, horizon
// haze, sun disc and a layer of clouds.
#include "engine/render/GlProgram.h"

namespace ew {

struct FrameView;
class GpuCache;

class SkyPass {
 public:
  bool init();
  ~SkyPass();
  void draw(const FrameView& view, GpuCache& cache);

 private:
  GlProgram program_;
  GLuint vao_ = 0;
};

}  // namespace ew
