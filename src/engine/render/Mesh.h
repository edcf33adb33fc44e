#pragma once
// Triangle meshes: what the renderer draws. Pure CPU data; the renderer uploads each mesh once.
//
// Winding: seen from the side a triangle faces, its corners a, b, c run so that
// cross(b - a, c - a) points along the outward normal (the renderer culls the other side).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace ew {

struct Vertex {
  Vec3 position{0.f};
  Vec3 normal{0.f, 1.f, 0.f};
  Vec2 uv{0.f};
  Vec4 color{1.f};
};

// Axis-aligned box around a mesh's vertices.
struct Bounds {
  Vec3 min{0.f};
  Vec3 max{0.f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  float radius() const { return glm::length(max - min) * 0.5f; }  // of the sphere around the box
};

struct Mesh;
using MeshPtr = std::shared_ptr<const Mesh>;

struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle
  Bounds bounds;
  MeshPtr lowDetail;  // optional coarser version the renderer draws when the object looks small
  // Above 0, the low detail is drawn too once the mesh's nearest point is this far from the eye
  // (long stretches of ground never look small, but their far end is seen only in the haze).
  float lowDetailBeyond = 0.f;

  void recomputeBounds();
  size_t triangleCount() const { return indices.size() / 3; }
  bool empty() const { return indices.empty() || vertices.empty(); }
};

}  // namespace ew
