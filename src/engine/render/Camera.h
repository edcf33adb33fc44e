#pragma once
// A camera at its object's transform, looking along its +z (left-handed, y up). The renderer
// draws every live camera in order of depth, lowest first.
#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

namespace ew {

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearPlane = 0.3f;
  float farPlane = 5000.f;
  int depth = 0;
  Rect viewport{0.f, 0.f, 1.f, 1.f};  // normalised, origin at the top left like the DrawList
  bool clearColor = true;              // false: clears depth only and draws over lower-depth cameras
  Vec4 background{0.08f, 0.09f, 0.12f, 1.f};  // the clear colour when the scene has no Environment

  // The pose the view is drawn from: the object's transform, unless a presenter (a camera guard
  // keeping the view out of walls, a shake) has set another for this frame. Code that moves the
  // camera object itself is not disturbed by it.
  void setDrawnPose(const Vec3& position, const Quat& rotation);
  void clearDrawnPose() { hasDrawnPose_ = false; }
  bool hasDrawnPose() const { return hasDrawnPose_; }
  Vec3 eyePosition() const;
  Quat eyeRotation() const;

  Mat4 view() const;                    // world to camera space (+z ahead)
  Mat4 projection(float aspect) const;  // camera space to clip space, depth -1..1
  Mat4 viewProjection(float aspect) const { return projection(aspect) * view(); }

  // The viewport in pixels of a screen of this size (origin top left).
  Rect pixelViewport(Vec2 screenSize) const;
  // Pixel position (origin top left) of a world point and its distance ahead of the camera in z;
  // z <= 0 means the point is behind the camera and x, y mean nothing.
  Vec3 worldToScreenPoint(const Vec3& world, Vec2 screenSize) const;

 private:
  bool hasDrawnPose_ = false;
  Vec3 drawnPosition_{0.f};
  Quat drawnRotation_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace ew
