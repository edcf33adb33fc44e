/*
 * Turns a camera's pose, lens settings and viewport into matrices and pixel positions. The eye
 * pose makes the view matrix, which joins the projection, and worldToScreenPoint sends a point
 * through both and then into the pixel viewport. A pose given to setDrawnPose replaces the
 * object's transform in these results until it is cleared.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"

namespace ew {

void Camera::setDrawnPose(const Vec3& position, const Quat& rotation) {
  hasDrawnPose_ = true;
  drawnPosition_ = position;
  drawnRotation_ = rotation;
}

Vec3 Camera::eyePosition() const { return hasDrawnPose_ ? drawnPosition_ : object().transform().position(); }

Quat Camera::eyeRotation() const { return hasDrawnPose_ ? drawnRotation_ : object().transform().rotation(); }

Mat4 Camera::view() const {
  const Mat4 camToWorld = glm::translate(Mat4(1.f), eyePosition()) * glm::mat4_cast(eyeRotation());
  return glm::inverse(camToWorld);
}

Mat4 Camera::projection(float aspect) const {
  const float n = std::max(nearPlane, 1e-4f);
  const float f = std::max(farPlane, n * 1.001f);
  return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.f, 179.f)), std::max(aspect, 1e-4f), n, f);
}

Rect Camera::pixelViewport(Vec2 s) const {
  const float x0 = std::clamp(viewport.x, 0.f, 1.f), y0 = std::clamp(viewport.y, 0.f, 1.f);
  // Edges are clamped, not the width: x -0.25 with w 0.5 leaves 0 to 0.25 of the screen.
  const float x1 = std::clamp(viewport.x + viewport.w, 0.f, 1.f), y1 = std::clamp(viewport.y + viewport.h, 0.f, 1.f);
  return {x0 * s.x, y0 * s.y, std::max(x1 - x0, 0.f) * s.x, std::max(y1 - y0, 0.f) * s.y};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, Vec2 screenSize) const {
  const Rect vp = pixelViewport(screenSize);
  const Vec4 clip = viewProjection(vp.h > 0.f ? vp.w / vp.h : 1.f) * Vec4(world, 1.f);
  // Here clip.w is the distance ahead in z, so this also keeps the division below off zero.
  if (clip.w <= 1e-6f) return {0.f, 0.f, clip.w};
  const Vec2 ndc = Vec2(clip) / clip.w;
  return {vp.x + (ndc.x * 0.5f + 0.5f) * vp.w, vp.y + (0.5f - ndc.y * 0.5f) * vp.h, clip.w};
}

}  // namespace ew
