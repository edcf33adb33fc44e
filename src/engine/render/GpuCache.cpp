/*
 * Uploads meshes and textures to OpenGL on first request and hands back the stored copy
 * afterwards. Entries are keyed by the CPU object's address and hold only a weak reference, so the
 * cache keeps no object alive. collect() drops the entries whose object is gone. The GL context
 * must be current in all of this, construction and destruction included.
 */
#include "engine/render/GpuCache.h"

#include <cstddef>

#include "engine/render/GlProgram.h"
#include "engine/render/MipChain.h"

namespace ew {
namespace {

void release(GpuMesh& g) {
  glDeleteVertexArrays(1, &g.vao);
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ibo);
  // Zeroes the names as well, so that mesh() sees no vao and can fill the same entry again.
  g = {};
}

}  // namespace

GpuCache::GpuCache() {
  glGenTextures(1, &white_);
  Texture t;
  t.width = t.height = 1;
  t.rgba = {255, 255, 255, 255};
  upload(white_, t);
}

GpuCache::~GpuCache() {
  for (auto& [key, g] : meshes_) release(g);
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &white_);
}

// The reference stays good while other meshes are added, but not after collect() erases the entry.
// A null mesh must not be passed. Vertices or indices changed in place after the first call are
// not uploaded again, as there is no revision to compare.
const GpuMesh& GpuCache::mesh(const MeshPtr& m) {
  GpuMesh& g = meshes_[m.get()];
  // A matching address is not enough, since a new mesh may be allocated where a freed one was. An
  // expired owner locks to null and so differs from m.
  if (g.vao && g.owner.lock() == m) return g;
  if (g.vao) release(g);  // a new mesh at the address of one that is gone
  g.owner = m;
  g.indexCount = GLsizei(m->indices.size());
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m->vertices.size() * sizeof(Vertex)), m->vertices.data(), GL_STATIC_DRAW);
  // The vertex array records this binding, so it has to be made while g.vao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m->indices.size() * sizeof(uint32_t)), m->indices.data(), GL_STATIC_DRAW);
  floatAttribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
  floatAttribute(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
  floatAttribute(2, 2, sizeof(Vertex), offsetof(Vertex, uv));
  floatAttribute(3, 4, sizeof(Vertex), offsetof(Vertex, color));
  // Locations 4 to 9 advance once per instance. Only the enabling and the divisor are set here, so
  // their pointers must be set before drawing.
  for (GLuint loc = kFirstInstanceAttribute; loc < kFirstInstanceAttribute + 6; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
  glBindVertexArray(0);
  return g;
}

void GpuCache::upload(GLuint id, const Texture& t) {
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
  const bool mips = t.smooth && t.width > 1 && t.height > 1;
  GLint level = 0;
  if (mips)  // made here rather than by glGenerateMipmap: see MipChain.h
    for (const MipLevel& m : mipChain(t.rgba.data(), t.width, t.height))
      glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, m.width, m.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m.rgba.data());
  // The mipmap filter needs every level up to this maximum to exist. A smooth 256 x 64 image has 8
  // smaller levels, so level ends at 8; without mipmaps it stays 0.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : (t.smooth ? GL_LINEAR : GL_NEAREST));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.smooth ? GL_LINEAR : GL_NEAREST);
  const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

GLuint GpuCache::texture(const std::shared_ptr<const Texture>& t) {
  if (!t || !t->valid()) return white_;
  GpuTexture& g = textures_[t.get()];
  // A changed revision uploads again into the same GL name, so an id handed out earlier shows the
  // new image.
  if (g.id && g.owner.lock() == t && g.revision == t->revision) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  g.owner = t;
  g.revision = t->revision;
  upload(g.id, *t);
  return g.id;
}

void GpuCache::collect() {
  for (auto it = meshes_.begin(); it != meshes_.end();)
    if (it->second.owner.expired()) {
      release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  for (auto it = textures_.begin(); it != textures_.end();)
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
}

}  // namespace ew
