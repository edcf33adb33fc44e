// Each collider kind builds its Bullet shape.
#include "engine/physics/internal/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/internal/BulletMath.h"

namespace ew {

using physics::BuiltShape;
using physics::toBt;

namespace {

constexpr float kMinSize = 1e-4f;
constexpr float kDefaultMargin = 0.04f;

// The finite test is needed because infinity would pass the comparison; NaN, zero and negative
// sizes fail it too.
bool usable(float v) { return std::isfinite(v) && v >= kMinSize; }

}  // namespace

BuiltShape BoxCollider::buildShape(const Vec3& scale) const {
  // A mirrored scale still gives a positive box: size 2 at scale -3 becomes a half extent of 3.
  // The minimum is checked on these halves, so the shortest full side accepted is 2e-4.
  const Vec3 half = glm::abs(size * scale) * 0.5f;
  if (!usable(half.x) || !usable(half.y) || !usable(half.z)) {
    log("Box collider left out: its size is not positive");
    return {};
  }
  return {nullptr, physics::boxShape(toBt(half))};
}

std::unique_ptr<btBoxShape> physics::boxShape(const btVector3& half) {
  auto shape = std::make_unique<btBoxShape>(half);
  // Bullet keeps the margin inside the box: small boxes need a smaller one.
  const btScalar smallest = std::min({half.x(), half.y(), half.z()});
  // With a smallest half extent of 0.1 the margin is 0.02; from 0.2 upwards it stays at 0.04.
  shape->setMargin(std::min(btScalar(kDefaultMargin), btScalar(0.2f) * smallest));
  return shape;
}

BuiltShape SphereCollider::buildShape(const Vec3& scale) const {
  const Vec3 a = glm::abs(scale);
  // A sphere can't be stretched, so the largest axis scale wins: radius 0.5 at scale (1, 2, -3)
  // gives 1.5.
  const float r = radius * std::max({a.x, a.y, a.z});
  if (!usable(r)) {
    log("Sphere collider left out: its radius is not positive");
    return {};
  }
  return {nullptr, std::make_unique<btSphereShape>(r)};
}

BuiltShape CapsuleCollider::buildShape(const Vec3& scale) const {
  // Clamped before use because axis indexes the scale below.
  const int axis = std::clamp(direction, 0, 2);
  if (axis != direction) log("Capsule collider direction must be 0, 1 or 2; clamped");
  const Vec3 a = glm::abs(scale);
  const float along = a[axis];
  // The modulo picks the two axes other than the capsule's own: for axis 1 they are 2 and 0.
  const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
  const float r = radius * across;
  if (!usable(r) || !std::isfinite(height * along)) {
    log("Capsule collider left out: its radius is not positive");
    return {};
  }
  // Height 2 with radius 0.5 leaves a cylinder of 1. A height below the two caps, even a negative
  // one, leaves 0, which is a sphere.
  const float cylinder = std::max(height * along - 2.f * r, 0.f);  // Bullet's height excludes the caps
  switch (axis) {
    case 0: return {nullptr, std::make_unique<btCapsuleShapeX>(r, cylinder)};
    case 2: return {nullptr, std::make_unique<btCapsuleShapeZ>(r, cylinder)};
    default: return {nullptr, std::make_unique<btCapsuleShape>(r, cylinder)};
  }
}

BuiltShape MeshCollider::buildShape(const Vec3& scale) const {
  BuiltShape out;
  if (indices.size() % 3 != 0) log("Mesh collider index count is not a multiple of three; the rest is ignored");
  auto mesh = std::make_unique<btTriangleMesh>(true, false);
  size_t skipped = 0;
  // Adding to i rather than subtracting from the unsigned size keeps an empty list from wrapping
  // around. Seven indices give two triangles.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
      ++skipped;
      continue;
    }
    mesh->addTriangle(toBt(vertices[a] * scale), toBt(vertices[b] * scale), toBt(vertices[c] * scale), false);
  }
  if (skipped) log("Mesh collider triangles with out-of-range indices were left out");
  if (mesh->getNumTriangles() == 0) {
    log("Mesh collider left out: it has no valid triangles");
    return out;
  }
  // The shape keeps a plain pointer to the triangles, so both are handed over together. Moving the
  // unique_ptr leaves the mesh at the same address.
  out.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  out.mesh = std::move(mesh);
  return out;
}

// A collider of no known kind has no shape.
BuiltShape Collider::buildShape(const Vec3&) const {
  log("Collider left out: it has no known shape");
  return {};
}

}  // namespace ew
