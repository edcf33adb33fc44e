#pragma once
// Position, rotation and scale of a scene object, local to its parent. World values are cached and
// recomputed only after a change to this transform or one above it.
#include <cstdint>

#include "engine/math/Math.h"

namespace ew {

class SceneObject;
class Transform;

// Hears when a watched transform's world placement changes (physics uses it to find the few
// static colliders that code moves without polling them all).
class TransformWatcher {
 public:
  virtual void transformChanged(Transform& t) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  const Vec3& localPosition() const { return localPos_; }
  const Quat& localRotation() const { return localRot_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return ew::eulerAngles(localRot_); }
  void setLocalEulerAngles(const Vec3& e) { setLocalRotation(euler(e)); }

  Vec3 position() const;
  Quat rotation() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return ew::eulerAngles(rotation()); }
  void setEulerAngles(const Vec3& e) { setRotation(euler(e)); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 up() const { return rotation() * kUp; }
  Vec3 right() const { return rotation() * kRight; }

  void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
  // Rotates by Euler angles about the object's own axes.
  void rotate(const Vec3& eulerDegrees) { setLocalRotation(localRot_ * euler(eulerDegrees)); }
  // Turns the forward axis toward `target`, keeping up as close to `worldUp` as possible.
  void lookAt(const Vec3& target, const Vec3& worldUp = kUp);
  // Rotates position and orientation about the world point `point` and world axis `axis`.
  void rotateAround(const Vec3& point, const Vec3& axis, float degrees);

  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;
  Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }

  // Increases whenever the world transform changes (this one or one above it): physics uses it to
  // find objects that code has moved.
  uint64_t version() const { return version_; }
  // One watcher per transform, or null. Told on every change of this transform or one above it
  // (a descendant is told at least once between two reads of its world values).
  void setWatcher(TransformWatcher* w) { watcher_ = w; }
  TransformWatcher* watcher() const { return watcher_; }

 private:
  friend class SceneObject;
  void markDirty();
  void refresh() const;

  SceneObject* owner_;
  Vec3 localPos_{0.f};
  Quat localRot_{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale_{1.f};
  uint64_t version_ = 1;
  TransformWatcher* watcher_ = nullptr;
  mutable bool dirty_ = true;
  mutable Mat4 world_{1.f};
  mutable Quat worldRot_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace ew
