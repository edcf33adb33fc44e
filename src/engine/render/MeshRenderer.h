#pragma once
// Draws a mesh at its object's transform. Each renderer owns its Material by value, so changing
// one object's colour or texture leaves every other object built from the same template alone.
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace ew {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr m, Material mat) : mesh(std::move(m)), material(std::move(mat)) {}

  MeshPtr mesh;
  Material material;
  bool castShadows = false;  // kept for content; the renderer draws no shadows yet

};

}  // namespace ew
