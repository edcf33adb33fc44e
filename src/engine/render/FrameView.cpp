/*
 * Gathers a camera's matrices and the scene's light into one value, then hands it to shader
 * programs. make copies what it needs, so the result does not follow later changes to the camera
 * or Environment.
 */
#include "engine/render/FrameView.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"

namespace ew {

FrameView FrameView::make(const Camera& camera, float aspect, const Environment* env) {
  FrameView f;
  f.view = camera.view();
  f.projection = camera.projection(aspect);
  f.viewProjection = f.projection * f.view;
  const Quat eyeRot = camera.eyeRotation();
  f.eye = camera.eyePosition();
  f.right = eyeRot * kRight;
  f.up = eyeRot * kUp;
  if (env) {
    f.hasSky = true;
    f.sky = env->sky;
    const float len = glm::length(env->sunDirection);
    // A direction too short to normalise becomes straight up.
    f.sunDirection = len > 1e-6f ? env->sunDirection / len : Vec3(0.f, 1.f, 0.f);
    f.sunColor = env->sunColor;
    f.ambient = env->ambient;
    f.fogColor = env->fogColor;
    f.fogStart = env->fogStart;
    // Keeps the range above zero: 400 and 400 become 400 and 400.001.
    f.fogEnd = std::max(env->fogEnd, env->fogStart + 1e-3f);
    f.fog = env->fog;
  } else {
    f.sunDirection = glm::normalize(Vec3(0.3f, 0.8f, -0.5f));
    f.fog = false;
  }
  return f;
}

// glUniform calls write to the program in use, so call use() on p before this.
void FrameView::apply(GlProgram& p) const {
  p.set("uViewProj", viewProjection);
  p.set("uEye", eye);
  p.set("uSkyTop", sky.top);
  p.set("uSkyHorizon", sky.horizon);
  p.set("uSkyBottom", sky.bottom);
  p.set("uFogColor", fogColor);
  p.set("uSunDir", sunDirection);
  p.set("uSunColor", sunColor);
  p.set("uSunGlow", sky.sunColor);
  p.set("uAmbient", ambient);
  p.set("uFogRange", Vec2(fogStart, fogEnd));
  p.set("uFogOn", fog ? 1.f : 0.f);
}

}  // namespace ew
