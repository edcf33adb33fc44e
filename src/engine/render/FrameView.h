#pragma once
// What every pass of one camera's drawing needs: the camera's matrices and the scene's lighting.
#include "engine/render/Environment.h"

namespace ew {

class Camera;
class GlProgram;

struct FrameView {
  Mat4 view{1.f}, projection{1.f}, viewProjection{1.f};
  Vec3 eye{0.f}, right{1.f, 0.f, 0.f}, up{0.f, 1.f, 0.f};
  SkyMaterial sky;
  Vec3 sunDirection{0.f, 1.f, 0.f}, sunColor{1.f}, ambient{0.4f}, fogColor{0.7f};
  float fogStart = 400.f, fogEnd = 3000.f;
  bool fog = true;
  bool hasSky = false;  // false: the scene has no Environment
  double time = 0.0;    // game time, for what moves on its own (textures that flow)

  // `env` may be null: a neutral light and no fog.
  static FrameView make(const Camera& camera, float aspect, const Environment* env);
  // Sets the uniforms shared by the 3D shaders (see kAtmosphereGlsl).
  void apply(GlProgram& program) const;
};

}  // namespace ew
