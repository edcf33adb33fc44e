#pragma once
// Draws the live particle emitters as camera-facing soft discs: blended ones back to front, then
// additive ones (fire), without writing depth.
#include <vector>

#include "engine/render/GlProgram.h"

namespace ew {

class ParticleEmitter;
struct FrameView;

class ParticlePass {
 public:
  bool init();  // the buffers; the programs wait for the first particles
  ~ParticlePass();
  // Returns the number of particles drawn; adds its draw calls to `drawCalls`.
  int draw(const std::vector<ParticleEmitter*>& emitters, const FrameView& view, int& drawCalls);

 private:
  struct Corner {
    Vec3 center;
    Vec2 corner;
    float size;
    Vec4 color;
  };
  struct Sprite {
    Vec3 center;
    float size;
    Vec4 color;
    float distanceSq;
  };
  void collect(const std::vector<ParticleEmitter*>& emitters, bool additive, const Vec3& eye);
  void submit();
  bool programsReady();

  GlProgram blended_, additive_;  // alpha-blended smoke, added glow
  enum class Programs { NotBuilt, Ready, Failed } programs_ = Programs::NotBuilt;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  size_t indexCapacity_ = 0;  // sprites the index buffer covers
  std::vector<Sprite> sprites_;
  std::vector<Corner> corners_;
};

}  // namespace ew
