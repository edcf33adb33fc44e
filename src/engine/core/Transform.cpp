#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"

namespace ew {

void Transform::markDirty() {
  // The version and the watcher are updated on every change, even when the cache is already dirty.
  ++version_;
  if (watcher_) watcher_->transformChanged(*this);
  if (dirty_) return;  // everything below is dirty already
  dirty_ = true;
  for (auto& c : owner_->children()) c->transform().markDirty();
}

void Transform::refresh() const {
  if (!dirty_) return;
  // Translation, rotation and scale written straight into the matrix: the rotation's columns
  // scaled, the position as the last column (no full matrix products for a local pose).
  const glm::mat3 r = glm::mat3_cast(localRot_);
  Mat4 local(Vec4(r[0] * localScale_.x, 0.f), Vec4(r[1] * localScale_.y, 0.f), Vec4(r[2] * localScale_.z, 0.f), Vec4(localPos_, 1.f));
  if (const SceneObject* p = owner_->parent()) {
    // Reading the parent refreshes it first, so a clean transform never sits under a dirty one.
    // The early return in markDirty relies on that.
    world_ = p->transform().localToWorld() * local;
    // Normalized so that rounding errors do not build up down the hierarchy.
    worldRot_ = glm::normalize(p->transform().rotation() * localRot_);
  } else {
    world_ = local;
    worldRot_ = localRot_;
  }
  dirty_ = false;
}

void Transform::setLocalPosition(const Vec3& p) {
  localPos_ = p;
  markDirty();
}
void Transform::setLocalRotation(const Quat& q) {
  localRot_ = glm::normalize(q);
  markDirty();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  markDirty();
}

const Mat4& Transform::localToWorld() const {
  refresh();
  return world_;
}
Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

// A root's world position and rotation are its local ones (what refresh() would copy into the
// world values): no matrix is built to read them.
Vec3 Transform::position() const { return owner_->parent() ? Vec3(localToWorld()[3]) : localPos_; }
Quat Transform::rotation() const {
  if (!owner_->parent()) return localRot_;
  refresh();
  return worldRot_;
}

Vec3 Transform::lossyScale() const {
  const Mat4& m = localToWorld();
  // The lengths of the matrix columns: a local scale of 2 under an unrotated parent scaled by 3
  // gives 6. Lengths lose the sign, so mirrored axes read as positive.
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::setPosition(const Vec3& p) {
  if (const SceneObject* parent = owner_->parent())
    setLocalPosition(parent->transform().inverseTransformPoint(p));
  else
    setLocalPosition(p);
}

void Transform::setRotation(const Quat& q) {
  if (const SceneObject* parent = owner_->parent())
    setLocalRotation(glm::inverse(parent->transform().rotation()) * q);
  else
    setLocalRotation(q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 dir = target - position();
  // With the target closer than about 1e-6 units there is no usable direction, so the rotation is
  // kept.
  if (glm::dot(dir, dir) < 1e-12f) return;
  setRotation(lookRotation(dir, worldUp));
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  const Quat q = angleAxis(degrees, axis);
  // Turns the offset from the point, then the object itself by the same rotation. Around (1,0,0),
  // 180 degrees about y takes (3,0,0) to (-1,0,0): the offset (2,0,0) becomes (-2,0,0).
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.f)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1.f)); }

}  // namespace ew
