/*
 * Gathers the particles of many emitters into one list of sprites, expands each into four corners
 * and draws the list with one indexed call. draw() does this for the alpha-blended emitters and
 * then for the additive ones; collect() fills sprites_ and submit() reads it, so both rounds reuse
 * the same vectors and GL buffers. init() must have run before draw(), while the shader programs
 * wait for the first draw() that is given an emitter.
 */
#include "engine/render/ParticlePass.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/render/FrameView.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Shaders.h"

namespace ew {

bool ParticlePass::init() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array records this index binding, so submit() gets it back by binding vao_ alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  floatAttribute(0, 3, sizeof(Corner), offsetof(Corner, center));
  floatAttribute(1, 2, sizeof(Corner), offsetof(Corner, corner));
  floatAttribute(2, 1, sizeof(Corner), offsetof(Corner, size));
  floatAttribute(3, 4, sizeof(Corner), offsetof(Corner, color));
  glBindVertexArray(0);
  return true;
}

// Built for the first frame that has particles to draw, not before the first frame: the title
// card and the menus have none, and each program costs the driver milliseconds.
bool ParticlePass::programsReady() {
  // Failed is final: the build is tried once and its failure logged once, not every frame.
  if (programs_ == Programs::NotBuilt) {
    const std::string version = "#version 330 core\n";
    const bool built = blended_.build(shaders::kParticleVertex, (version + shaders::kParticleFragment).c_str()) &&
                       additive_.build(shaders::kParticleVertex, (version + "#define ADDITIVE\n" + shaders::kParticleFragment).c_str());
    programs_ = built ? Programs::Ready : Programs::Failed;
    if (!built) log("Particle shaders could not be built; particles are not drawn");
  }
  return programs_ == Programs::Ready;
}

ParticlePass::~ParticlePass() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
}

void ParticlePass::collect(const std::vector<ParticleEmitter*>& emitters, bool additive, const Vec3& eye) {
  sprites_.clear();
  for (const ParticleEmitter* e : emitters) {
    if ((e->blend == ParticleBlend::Additive) != additive) continue;
    const Mat4& toWorld = e->object().transform().localToWorld();
    for (const Particle& p : e->particles()) {
      // An age of 0.5 in a lifetime of 2 gives t = 0.25, which at the default sizes is 0.5 - 0.4 *
      // 0.25 = 0.4 across.
      const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
      const Vec3 c = e->worldSpace ? p.position : Vec3(toWorld * Vec4(p.position, 1.f));
      const Vec3 d = c - eye;
      sprites_.push_back({c, e->sizeAt(t), e->colorAt(t), glm::dot(d, d)});
    }
  }
  // Added light sums to the same result in any order, so only blended sprites need the sort.
  if (!additive)
    std::sort(sprites_.begin(), sprites_.end(), [](const Sprite& a, const Sprite& b) { return a.distanceSq > b.distanceSq; });
}

void ParticlePass::submit() {
  corners_.clear();
  static const Vec2 kCorners[4] = {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
  for (const Sprite& s : sprites_)
    for (const Vec2& k : kCorners) corners_.push_back({s.center, k, s.size, s.color});
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners_.size() * sizeof(Corner)), corners_.data(), GL_STREAM_DRAW);
  // The indices depend on the sprite count alone, so they are rebuilt only on growth, with room to
  // spare: 100 sprites reserve 200. Sprite 1 gets 4, 5, 6 and 4, 6, 7, two triangles over its
  // corners 4 to 7.
  if (sprites_.size() > indexCapacity_) {
    indexCapacity_ = sprites_.size() * 2;
    std::vector<uint32_t> idx;
    idx.reserve(indexCapacity_ * 6);
    for (uint32_t i = 0; i < indexCapacity_; ++i)
      idx.insert(idx.end(), {i * 4, i * 4 + 1, i * 4 + 2, i * 4, i * 4 + 2, i * 4 + 3});
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
  }
  glDrawElements(GL_TRIANGLES, GLsizei(sprites_.size() * 6), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

int ParticlePass::draw(const std::vector<ParticleEmitter*>& emitters, const FrameView& view, int& drawCalls) {
  if (emitters.empty() || !programsReady()) return 0;
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  int drawn = 0;
  for (bool additive : {false, true}) {
    collect(emitters, additive, view.eye);
    if (sprites_.empty()) continue;
    GlProgram& program = additive ? additive_ : blended_;
    program.use();
    view.apply(program);
    program.set("uRight", view.right);
    program.set("uUp", view.up);
    // The additive shader has already multiplied its colour by alpha and the fog fade, so it is
    // added unscaled.
    if (additive)
      glBlendFunc(GL_ONE, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    submit();
    ++drawCalls;
    drawn += int(sprites_.size());
  }
  // Depth writes must be back on before the next camera, since glClear() leaves the depth buffer
  // alone while the mask is off.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  return drawn;
}

}  // namespace ew
