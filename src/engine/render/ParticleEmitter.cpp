#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace ew {

float ParticleEmitter::random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // 24 bits fit a float exactly, so the result can reach 0 but never 1.
  return float(rng_ >> 8) / float(1u << 24);
}

// What every particle of one burst shares: the cone's axes and the emitter's pose, worked out
// once for the burst rather than once a particle.
struct ParticleEmitter::Spawn {
  Vec3 axis{0.f}, side{0.f}, side2{0.f};
  float cosMax = 1.f;
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
};

ParticleEmitter::Spawn ParticleEmitter::spawnFrame() const {
  Spawn f;
  f.axis = glm::dot(direction, direction) > 0.f ? glm::normalize(direction) : kUp;
  f.cosMax = std::cos(glm::radians(std::clamp(spreadAngle, 0.f, 180.f)));
  f.side = std::abs(f.axis.y) < 0.99f ? glm::normalize(glm::cross(f.axis, kUp)) : kRight;
  f.side2 = glm::cross(f.axis, f.side);
  if (worldSpace) {
    const Transform& t = object().transform();
    f.position = t.position();
    f.rotation = t.rotation();
  }
  return f;
}

void ParticleEmitter::emitOne(const Spawn& f) {
  // A random direction within the cone around `direction`.
  const float cosT = 1.f - random01() * (1.f - f.cosMax);
  const float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
  const float phi = random01() * 6.2831853f;
  Vec3 dir = f.axis * cosT + (f.side * std::cos(phi) + f.side2 * std::sin(phi)) * sinT;
  Vec3 offset(0.f);
  if (shapeRadius > 0.f) offset = Vec3(random01() - 0.5f, random01() - 0.5f, random01() - 0.5f) * (2.f * shapeRadius);

  Particle p;
  p.lifetime = std::max(lifetime * (0.8f + 0.4f * random01()), 1e-3f);
  p.spin = random01();
  if (worldSpace) {
    p.position = f.position + f.rotation * offset;
    dir = f.rotation * dir;
  } else {
    p.position = offset;
  }
  p.velocity = dir * speed * (0.85f + 0.3f * random01());
  particles_.push_back(p);
}

void ParticleEmitter::burst(int n) {
  if (n <= 0 || particles_.size() >= maxParticles) return;
  const Spawn f = spawnFrame();
  for (int i = 0; i < n && particles_.size() < maxParticles; ++i) emitOne(f);
}

void ParticleEmitter::simulate(float dt) {
  if (dt <= 0.f) return;
  const float keep = std::max(0.f, 1.f - drag * dt);
  // One pass: each particle moves on, and the ones whose life is over drop out, the rest keeping
  // their order.
  size_t kept = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + acceleration * dt) * keep;
    p.position += p.velocity * dt;
    if (!(p.age >= p.lifetime)) particles_[kept++] = p;
  }
  particles_.resize(kept);
  if (!emitting || rate <= 0.f) {
    pending_ = 0.f;
    return;
  }
  pending_ += rate * dt;
  const int due = int(pending_);
  pending_ -= float(due);
  burst(due);
}

void ParticleEmitter::onCreate() { rng_ ^= uint32_t(object().id() * 2654435761u) | 1u; }  // each emitter its own stream

void ParticleEmitter::update() { simulate(time().deltaTime); }

}  // namespace ew
