/*
 * Draws the queue's batches as instanced triangles. The opaque call uploads the instances of every
 * batch into one shared buffer and the transparent call reads that same buffer, so the opaque call
 * must come first, with the same queue. Each batch picks its program by whether it has a texture,
 * then aims the instance attributes at its own slice of the buffer.
 */
#include "engine/render/MeshPass.h"

#include <cstddef>
#include <string>

#include "engine/render/FrameView.h"
#include "engine/render/GpuCache.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Shaders.h"

namespace ew {

bool MeshPass::init() {
  glGenBuffers(1, &instanceBuffer_);
  // GLSL wants #version ahead of everything else, so the define follows it and the shared source
  // comes last.
  const std::string plain = "#version 330 core\n", textured = plain + "#define TEXTURED\n";
  return textured_.build((textured + shaders::kMeshVertex).c_str(), (textured + shaders::kMeshFragment).c_str()) &&
         plain_.build((plain + shaders::kMeshVertex).c_str(), (plain + shaders::kMeshFragment).c_str());
}

MeshPass::~MeshPass() { glDeleteBuffers(1, &instanceBuffer_); }

int MeshPass::draw(const RenderQueue& queue, const FrameView& view, GpuCache& cache, Part part) {
  const auto& instances = queue.instances();
  if (!textured_.ok() || !plain_.ok() || instances.empty()) return 0;
  const bool transparent = part == Transparent;
  if (!transparent) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizeiptr bytes = GLsizeiptr(instances.size() * sizeof(InstanceData));
    // Doubling leaves headroom: 30 instances on an empty buffer reserve 60, and the size then
    // stays put until a frame needs 61.
    if (instances.size() > capacity_) capacity_ = instances.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * sizeof(InstanceData)), nullptr, GL_STREAM_DRAW);  // a fresh buffer each frame
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
  }

  for (GlProgram* p : {&textured_, &plain_}) {
    p->use();
    view.apply(*p);
    p->set("uTexture", 0);
  }
  // The loop above leaves plain_ in use, so tracking starts there; with another order, the first
  // batch could skip a use() it needs.
  GlProgram* current = &plain_;
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // see the winding rule in Mesh.h
  int calls = 0;
  for (const Batch& b : queue.batches()) {
    if (b.transparent != transparent) continue;
    if (b.transparent) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // Transparent surfaces are still tested against depth but don't write it, so one can't hide
      // another that is drawn after it.
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    GlProgram* program = b.texture ? &textured_ : &plain_;
    if (program != current) (current = program)->use();
    program->set("uUnlit", int(b.unlit));
    if (b.texture) program->set("uWorldUv", b.worldUvScale);
    glBindTexture(GL_TEXTURE_2D, cache.texture(b.texture));
    const GpuMesh& mesh = cache.mesh(b.mesh);
    glBindVertexArray(mesh.vao);
    // glVertexAttribPointer records the buffer bound at that moment, so this has to come before
    // the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // The draw call has no first-instance argument, so the pointers themselves are shifted: a
    // batch with first = 10 starts ten InstanceData into the buffer.
    const size_t base = size_t(b.first) * sizeof(InstanceData);
    const GLsizei stride = sizeof(InstanceData);
    const GLuint at = GpuCache::kFirstInstanceAttribute;
    // A matrix attribute takes four locations, one per column.
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(at + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(InstanceData, model) + c * sizeof(Vec4)));
    glVertexAttribPointer(at + 4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(at + 5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(InstanceData, emission)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
    ++calls;
  }
  glBindVertexArray(0);
  // Depth clears obey the mask too, so it must not stay off after a transparent batch.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  return calls;
}

}  // namespace ew
