#include "engine/physics/internal/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/internal/BulletMath.h"

namespace ew::physics {

namespace {

constexpr float kMinSize = 1e-4f;
constexpr float kDefaultMargin = 0.04f;

bool usable(float v) { return std::isfinite(v) && v >= kMinSize; }

std::unique_ptr<btCollisionShape> boxShape(const BoxCollider& b, const Vec3& scale) {
  const Vec3 half = glm::abs(b.size * scale) * 0.5f;
  if (!usable(half.x) || !usable(half.y) || !usable(half.z)) {
    log("Box collider left out: its size is not positive");
    return nullptr;
  }
  auto shape = std::make_unique<btBoxShape>(toBt(half));
  // Bullet keeps the margin inside the box: small boxes need a smaller one.
  shape->setMargin(std::min(kDefaultMargin, 0.2f * std::min({half.x, half.y, half.z})));
  return shape;
}

std::unique_ptr<btCollisionShape> sphereShape(const SphereCollider& s, const Vec3& scale) {
  const Vec3 a = glm::abs(scale);
  const float r = s.radius * std::max({a.x, a.y, a.z});
  if (!usable(r)) {
    log("Sphere collider left out: its radius is not positive");
    return nullptr;
  }
  return std::make_unique<btSphereShape>(r);
}

std::unique_ptr<btCollisionShape> capsuleShape(const CapsuleCollider& c, const Vec3& scale) {
  const int axis = std::clamp(c.direction, 0, 2);
  if (axis != c.direction) log("Capsule collider direction must be 0, 1 or 2; clamped");
  const Vec3 a = glm::abs(scale);
  const float along = a[axis];
  const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
  const float r = c.radius * across;
  if (!usable(r) || !std::isfinite(c.height * along)) {
    log("Capsule collider left out: its radius is not positive");
    return nullptr;
  }
  const float cylinder = std::max(c.height * along - 2.f * r, 0.f);  // Bullet's height excludes the caps
  switch (axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default: return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

BuiltShape meshShape(const MeshCollider& m, const Vec3& scale) {
  BuiltShape out;
  if (m.indices.size() % 3 != 0) log("Mesh collider index count is not a multiple of three; the rest is ignored");
  auto mesh = std::make_unique<btTriangleMesh>(true, false);
  size_t skipped = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    if (a >= m.vertices.size() || b >= m.vertices.size() || c >= m.vertices.size()) {
      ++skipped;
      continue;
    }
    mesh->addTriangle(toBt(m.vertices[a] * scale), toBt(m.vertices[b] * scale), toBt(m.vertices[c] * scale), false);
  }
  if (skipped) log("Mesh collider triangles with out-of-range indices were left out");
  if (mesh->getNumTriangles() == 0) {
    log("Mesh collider left out: it has no valid triangles");
    return out;
  }
  out.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  out.mesh = std::move(mesh);
  return out;
}

}  // namespace

BuiltShape buildShape(const Collider& c, const Vec3& scale) {
  if (auto* b = dynamic_cast<const BoxCollider*>(&c)) return {nullptr, boxShape(*b, scale)};
  if (auto* s = dynamic_cast<const SphereCollider*>(&c)) return {nullptr, sphereShape(*s, scale)};
  if (auto* k = dynamic_cast<const CapsuleCollider*>(&c)) return {nullptr, capsuleShape(*k, scale)};
  if (auto* m = dynamic_cast<const MeshCollider*>(&c)) return meshShape(*m, scale);
  log("Collider left out: it has no known shape");
  return {};
}

}  // namespace ew::physics
