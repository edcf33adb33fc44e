#pragma once
// GPU copies of meshes and textures, made on first use and freed once the CPU object is gone.
#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace ew {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  std::weak_ptr<const Mesh> owner;
};

class GpuCache {
 public:
  // First vertex attribute location left free for per-instance data.
  static constexpr GLuint kFirstInstanceAttribute = 4;

  GpuCache();
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  const GpuMesh& mesh(const MeshPtr& m);
  // The GL texture of `t`; the plain white one for null or invalid images.
  GLuint texture(const std::shared_ptr<const Texture>& t);
  GLuint whiteTexture() const { return white_; }
  // Frees the uploads whose CPU objects no longer exist.
  void collect();
  size_t meshCount() const { return meshes_.size(); }

 private:
  struct GpuTexture {
    GLuint id = 0;
    uint32_t revision = 0;
    std::weak_ptr<const Texture> owner;
  };
  static void upload(GLuint id, const Texture& t);

  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  GLuint white_ = 0;
};

}  // namespace ew
