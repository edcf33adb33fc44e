#pragma once
// The CPU side of drawing meshes: collects what a camera sees, groups opaque objects that share a
// mesh, texture and shading into instanced batches, and orders transparent ones back to front.
// No GL here, so batching and culling are tested headless.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace ew {

class MeshRenderer;

// The six planes of a view-projection matrix, pointing inward.
struct Frustum {
  Vec4 planes[6];
  static Frustum fromMatrix(const Mat4& viewProjection);
  bool intersectsSphere(const Vec3& center, float radius) const;
};

// What the GPU gets for each drawn object.
struct InstanceData {
  Mat4 model;
  Vec4 color;
  Vec4 emission;  // rgb emission, w: 1 when fog applies
};

struct Batch {
  MeshPtr mesh;
  std::shared_ptr<const Texture> texture;  // null: plain white
  bool unlit = false;
  bool transparent = false;
  bool large = false;  // ground, long walls: drawn after the small opaque batches
  float worldUvScale = 0.f;       // see Material
  Vec2 uvScroll{0.f};
  uint32_t first = 0, count = 0;  // range in instances()
};

// What decides whether an object is worth drawing for one camera.
struct CullView {
  Frustum frustum;
  Vec3 eye{0.f};
  float fogEnd = 1e30f;          // objects wholly past this are lost in the fog (unless their material ignores fog)
  float minAngularRadius = 0.f;  // objects that look smaller than this (radius over distance) are not drawn
  float lowDetailAngularRadius = 0.f;  // objects that look smaller than this use their mesh's low detail
  float largeRadius = 1e30f;  // objects at least this big (world units) are drawn after the others
  static CullView make(const Mat4& viewProjection, const Vec3& eye) { return {Frustum::fromMatrix(viewProjection), eye}; }
};

class RenderQueue {
 public:
  void clear();
  // Adds one object unless the view culls it. The mesh and material must stay alive until build().
  void add(const MeshPtr& mesh, const Material& material, const Mat4& model, const CullView& view);
  void addAll(const std::vector<MeshRenderer*>& renderers, const CullView& view);
  // Groups what was added: opaque batches first (each mesh/texture/shading once, its instances
  // nearest first; large objects such as the ground after the small ones, so that what stands on
  // them hides their pixels before they are shaded), then the transparent objects one by one,
  // farthest first.
  void build();

  const std::vector<Batch>& batches() const { return batches_; }
  const std::vector<InstanceData>& instances() const { return instances_; }
  size_t culled() const { return culled_; }  // outside the view, past the fog or too small

 private:
  struct Item {
    const MeshPtr* mesh;
    const std::shared_ptr<const Texture>* texture;
    bool unlit, transparent, large;
    float worldUvScale;
    Vec2 uvScroll;
    float distanceSq;
    InstanceData data;
  };
  std::vector<Item> items_;
  std::vector<uint32_t> order_;
  std::unordered_map<const void*, float> nearest_;  // per mesh, its nearest instance this frame (squared)
  std::vector<Batch> batches_;
  std::vector<InstanceData> instances_;
  size_t culled_ = 0;
};

}  // namespace ew
