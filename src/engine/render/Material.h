#pragma once
// How a mesh looks: base colour (alpha below 1 draws it blended, after the opaque ones), an
// optional texture (on the mesh's own coordinates or laid on in world space), emission added after
// lighting, or unlit (colour as is, still fogged).
#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace ew {

struct Material {
  Vec4 color{1.f};
  std::shared_ptr<const Texture> mainTexture;  // null: plain white
  bool unlit = false;
  Vec3 emission{0.f};
  bool fog = true;  // false: ignores distance fog (distant landmarks, sky props)
  // Above 0 the texture is laid on in world space, repeating every 1 / worldUvScale units across each
  // face, whatever the object's size: big walls and the ground keep their grain at speed.
  float worldUvScale = 0.f;

  bool transparent() const { return color.w < 0.999f; }
};

}  // namespace ew
