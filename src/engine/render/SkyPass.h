#pragma once
// Fills what the meshes left of a camera's viewport with the procedural sky: gradient, horizon
// haze and sun disc.
#include "engine/render/GlProgram.h"

namespace ew {

struct FrameView;

class SkyPass {
 public:
  bool init();
  ~SkyPass();
  void draw(const FrameView& view);

 private:
  GlProgram program_;
  GLuint vao_ = 0;
};

}  // namespace ew
