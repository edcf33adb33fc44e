#pragma once
// Billboard particles for fire, smoke and explosions, simulated on the CPU in update() with the
// scaled frame time (they freeze while the game is paused). Works headless.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace ew {

struct Particle {
  Vec3 position{0.f};  // world space, or the emitter's local space when worldSpace is false
  Vec3 velocity{0.f};
  float age = 0.f;
  float lifetime = 1.f;
  float spin = 0.f;  // a per-particle random in 0..1 the renderer uses to vary the look
};

enum class ParticleBlend { Additive, Alpha };

class ParticleEmitter : public Component {
 public:
  float rate = 20.f;       // particles per second while emitting
  float lifetime = 1.f;    // seconds
  float speed = 2.f;       // initial speed along `direction`, units per second
  float spreadAngle = 25.f;  // half-angle of the cone of initial directions, degrees
  Vec3 direction{0.f, 1.f, 0.f};  // in the emitter's local space
  float shapeRadius = 0.f;  // particles start anywhere within this sphere around the emitter
  Vec3 acceleration{0.f};   // world units per second squared (gravity, buoyancy)
  float drag = 0.f;         // fraction of velocity lost per second
  float startSize = 0.5f, endSize = 0.1f;  // world units, across
  Vec4 startColor{1.f, 0.85f, 0.4f, 1.f};
  Vec4 endColor{1.f, 0.2f, 0.f, 0.f};
  bool emitting = true;
  bool worldSpace = true;  // particles stay where they were born when the emitter moves
  ParticleBlend blend = ParticleBlend::Additive;
  size_t maxParticles = 1000;

  // Emits n particles at once (capped by maxParticles).
  void burst(int n);
  size_t aliveCount() const { return particles_.size(); }
  void clear() { particles_.clear(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Advances the simulation by dt seconds (update() calls it with the frame's scaled delta).
  void simulate(float dt);

  // Size and colour of a particle at the fraction t (0..1) of its life.
  float sizeAt(float t) const { return startSize + (endSize - startSize) * t; }
  Vec4 colorAt(float t) const { return glm::mix(startColor, endColor, t); }

  void onCreate() override;
  void update() override;

 private:
  struct Spawn;
  Spawn spawnFrame() const;
  void emitOne(const Spawn& f);
  float random01();

  std::vector<Particle> particles_;
  float pending_ = 0.f;  // fractional particles owed by the rate
  uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace ew
