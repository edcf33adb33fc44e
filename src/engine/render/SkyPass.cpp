/*
 * Draws the sky as one screen-filling triangle whose view directions come from the inverted camera
 * matrix. It runs after the opaque meshes and relies on their depths.
 */
#include "engine/render/SkyPass.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FrameView.h"
#include "engine/render/GpuCache.h"
#include "engine/render/SurfaceTextures.h"
#include "engine/render/Shaders.h"

namespace ew {

bool SkyPass::init() {
  // The vertex shader makes its corners from gl_VertexID, so this stays without attributes; the
  // core profile still needs one bound to draw.
  glGenVertexArrays(1, &vao_);
  return program_.build(shaders::kSkyVertex, shaders::kSkyFragment);
}

SkyPass::~SkyPass() { glDeleteVertexArrays(1, &vao_); }

void SkyPass::draw(const FrameView& view, GpuCache& cache) {
  if (!program_.ok()) return;
  Mat4 rotationOnly = view.view;
  rotationOnly[3] = Vec4(0.f, 0.f, 0.f, 1.f);  // directions only: the sky is infinitely far
  // Drawn after the opaque meshes at the far plane: only the pixels nothing covers are shaded.
  glEnable(GL_DEPTH_TEST);
  // The sky's depth equals the cleared depth of 1, which GL_LESS would reject.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  program_.use();
  view.apply(program_);
  program_.set("uInvViewProj", glm::inverse(view.projection * rotationOnly));
  program_.set("uSunCos", std::cos(glm::radians(std::max(view.sky.sunSize, 0.01f))));
  program_.set("uCloudCover", std::clamp(view.sky.cloudCover, 0.f, 1.f));
  program_.set("uCloudColor", view.sky.cloudColor);
  program_.set("uClouds", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cache.texture(surfaceTexture(Surface::Clouds)));
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // Depth clears obey this mask too, so the next camera's clear depends on it being back on.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

}  // namespace ew
