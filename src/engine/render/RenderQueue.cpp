/*
 * Decides which meshes one camera draws and in what order. add() tests an object's bounding sphere
 * against fog, apparent size and the frustum, picks its level of detail and stores an item;
 * build() then sorts indices to those items and merges neighbours of equal state into batches. The
 * order of calls is clear(), the adds, then build(), after which each batch names a range of the
 * shared instance array.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <tuple>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace ew {

// A point is in view when its clip x, y and z each lie within -w..w, so every plane is the
// matrix's last row plus or minus another row. Dividing by the normal's length turns the plane
// equation into a distance in world units, which intersectsSphere() needs to compare with a
// radius.
Frustum Frustum::fromMatrix(const Mat4& m) {
  const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  Frustum f;
  f.planes[0] = row3 + row0, f.planes[1] = row3 - row0;
  f.planes[2] = row3 + row1, f.planes[3] = row3 - row1;
  f.planes[4] = row3 + row2, f.planes[5] = row3 - row2;
  for (Vec4& p : f.planes) {
    const float len = glm::length(Vec3(p));
    if (len > 0.f) p /= len;
  }
  return f;
}

bool Frustum::intersectsSphere(const Vec3& c, float r) const {
  // With radius 2, a centre 3 units behind a plane is out (-3 < -2) and one 1 unit behind still
  // counts. A sphere near a corner may pass though it is just outside, which costs a draw but
  // loses nothing visible.
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}

void RenderQueue::clear() {
  items_.clear();
  batches_.clear();
  instances_.clear();
  culled_ = 0;
}

void RenderQueue::add(const MeshPtr& meshPtr, const Material& mat, const Mat4& model, const CullView& view) {
  if (!meshPtr || meshPtr->empty()) return;
  const Mesh& mesh = *meshPtr;
  const Vec3 centre = Vec3(model * Vec4(mesh.bounds.center(), 1.f));
  // The longest axis sets the scale: a radius of 2 under scale (1, 3, 2) becomes 6, so uneven
  // scaling does not make the sphere too small.
  const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  const float radius = mesh.bounds.radius() * scale;
  const Vec3 d = centre - view.eye;
  const float distance = glm::length(d);
  // Measured to the sphere's near side: at distance 105 with radius 10 and fog ending at 100, the
  // object reaches in to 95 and stays.
  const bool fogged = mat.fog && distance - radius > view.fogEnd;
  const bool tiny = radius < distance * view.minAngularRadius;
  if (fogged || tiny || !view.frustum.intersectsSphere(centre, radius)) {
    ++culled_;
    return;
  }
  const bool far = mesh.lowDetailBeyond > 0.f && distance - radius > mesh.lowDetailBeyond;
  // This is an address inside the mesh or of the caller's own pointer, not a copy, so neither may
  // move before build().
  const MeshPtr* drawn = mesh.lowDetail && (far || radius < distance * view.lowDetailAngularRadius) ? &mesh.lowDetail : &meshPtr;
  items_.push_back({drawn, &mat.mainTexture, mat.unlit, mat.transparent(), radius >= view.largeRadius, mat.worldUvScale, mat.uvScroll, distance * distance,
                    {model, mat.color, Vec4(mat.emission, mat.fog ? 1.f : 0.f)}});
}

void RenderQueue::addAll(const std::vector<MeshRenderer*>& renderers, const CullView& view) {
  for (const MeshRenderer* r : renderers) add(r->mesh, r->material, r->object().transform().localToWorld(), view);
}

void RenderQueue::build() {
  batches_.clear();
  instances_.clear();
  order_.resize(items_.size());
  for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  // Each mesh's nearest instance: batches go near to far by it, so a near stretch of canyon or a
  // near rock is drawn before the far ones it hides, and the depth test skips shading them.
  nearest_.clear();
  for (const Item& it : items_) {
    auto [at, fresh] = nearest_.try_emplace(it.mesh->get(), it.distanceSq);
    if (!fresh) at->second = std::min(at->second, it.distanceSq);
  }
  // The state fields come before the instance distance so that equal states end up side by side;
  // the loop below compares with the last batch only and would otherwise split them.
  std::sort(order_.begin(), order_.end(), [&](uint32_t ia, uint32_t ib) {
    const Item &a = items_[ia], &b = items_[ib];
    if (a.transparent != b.transparent) return !a.transparent;
    if (a.transparent) return a.distanceSq > b.distanceSq;
    // Near to far inside a batch too.
    const float na = nearest_.at(a.mesh->get()), nb = nearest_.at(b.mesh->get());
    return std::make_tuple(a.large, na, a.mesh->get(), a.texture->get(), a.unlit, a.worldUvScale, a.uvScroll.x, a.uvScroll.y, a.distanceSq) <
           std::make_tuple(b.large, nb, b.mesh->get(), b.texture->get(), b.unlit, b.worldUvScale, b.uvScroll.x, b.uvScroll.y, b.distanceSq);
  });
  instances_.reserve(items_.size());
  for (uint32_t idx : order_) {
    const Item& it = items_[idx];
    Batch* last = batches_.empty() ? nullptr : &batches_.back();
    const bool joins = last && !it.transparent && !last->transparent && last->mesh == *it.mesh && last->texture == *it.texture &&
                       last->unlit == it.unlit && last->large == it.large && last->worldUvScale == it.worldUvScale && last->uvScroll == it.uvScroll;
    // Instances are appended in batch order, so three alike and then a different one give ranges
    // (first 0, count 3) and (first 3, count 1).
    if (!joins)
      batches_.push_back({*it.mesh, *it.texture, it.unlit, it.transparent, it.large, it.worldUvScale, it.uvScroll, uint32_t(instances_.size()), 0});
    ++batches_.back().count;
    instances_.push_back(it.data);
  }
}

}  // namespace ew
