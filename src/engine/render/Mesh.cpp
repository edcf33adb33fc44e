/*
 * Fits the box to the vertex positions, starting at the first so the origin is not pulled in.
 */
#include "engine/render/Mesh.h"

namespace ew {

void Mesh::recomputeBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  bounds.min = bounds.max = vertices[0].position;
  for (const Vertex& v : vertices) {
    bounds.min = glm::min(bounds.min, v.position);
    bounds.max = glm::max(bounds.max, v.position);
  }
}

}  // namespace ew
