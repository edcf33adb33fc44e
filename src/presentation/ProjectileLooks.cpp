#include "presentation/ProjectileLooks.h"

#include <array>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "presentation/FaceTravel.h"
#include "presentation/NearViewFade.h"

namespace emberwing {

using ew::Vec3;
using ew::Vec4;
namespace meshes = ew::meshes;

namespace {

// One kind's colours and sizes. The head is lit and glows; the tail is a see-through cone streaming
// back along the flight; the halo and the trail are particles.
struct Style {
  float headRadius, tailLength, tailRadius;
  Vec3 head, headGlow;  // lit colour and the emission on top of it
  Vec4 tail;            // colour and opacity of the tail cone
  Vec4 halo;            // the glow round the head
  Vec4 trailStart, trailEnd;
  ew::ParticleBlend trailBlend;
  float trailSize, trailLife, trailRate;
  float spikes;         // above 0: spikes of this length stand out of the head
  float roll;           // degrees per second about the line of flight
};

const Style& styleOf(ProjectileKind kind) {
  static const std::array<Style, 3> styles = {{
      // The player's fireball: a hot gold head with a flame tail, burning embers behind.
      {2.6f, 13.f, 2.3f, {1.f, 0.72f, 0.28f}, {0.85f, 0.42f, 0.06f}, {1.f, 0.42f, 0.08f, 0.55f}, {1.f, 0.55f, 0.15f, 0.22f},
       {1.f, 0.7f, 0.2f, 0.8f}, {1.f, 0.12f, 0.f, 0.f}, ew::ParticleBlend::Additive, 3.6f, 0.4f, 60.f, 0.f, 0.f},
      // The fireball aimed at the player: a small violet star that tumbles, trailing dark smoke.
      {1.5f, 7.f, 1.3f, {0.55f, 0.22f, 0.95f}, {0.45f, 0.05f, 0.6f}, {0.6f, 0.1f, 0.9f, 0.4f}, {0.75f, 0.25f, 1.f, 0.2f},
       {0.3f, 0.08f, 0.42f, 0.55f}, {0.08f, 0.02f, 0.12f, 0.f}, ew::ParticleBlend::Alpha, 2.8f, 0.6f, 45.f, 1.5f, 220.f},
      // The turret shot: a pale cyan lance with a long thin streak.
      {0.8f, 30.f, 0.9f, {0.55f, 1.f, 0.95f}, {0.2f, 0.75f, 0.7f}, {0.3f, 1.f, 0.9f, 0.35f}, {0.4f, 1.f, 0.9f, 0.2f},
       {0.6f, 1.f, 0.95f, 0.7f}, {0.f, 0.35f, 0.45f, 0.f}, ew::ParticleBlend::Additive, 1.4f, 0.25f, 90.f, 0.f, 0.f},
  }};
  return styles[size_t(kind)];
}

// The turret shot's head is drawn out along the flight, a lance three times its width.
constexpr float kLanceStretch = 3.f;

ew::MeshPtr headMesh(ProjectileKind kind) {
  static std::array<ew::MeshPtr, 3> made;
  ew::MeshPtr& m = made[size_t(kind)];
  if (m) return m;
  const Style& s = styleOf(kind);
  meshes::Builder b;
  if (kind == ProjectileKind::TurretShot) {
    b.add(meshes::capsule(s.headRadius, s.headRadius * 2.f * kLanceStretch, 10), Vec3(0.f), ew::euler(90.f, 0.f, 0.f));
  } else {
    b.add(meshes::sphere(s.headRadius, 12, 9), Vec3(0.f));
  }
  if (s.spikes > 0.f) {
    static const ew::MeshPtr cone = meshes::cone(1.f, 1.f, 6);
    const Vec3 dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
                         {1, 1, 1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, 1}};
    for (Vec3 d : dirs) {
      d = glm::normalize(d);
      const ew::Quat up = ew::lookRotation(d, std::abs(d.y) > 0.95f ? ew::kForward : ew::kUp) * ew::euler(90.f, 0.f, 0.f);
      b.add(cone, d * (s.headRadius * 0.7f), up, Vec3(s.headRadius * 0.38f, s.spikes + s.headRadius * 0.3f, s.headRadius * 0.38f));
    }
  }
  return m = b.build();
}

// A cone whose base wraps the back of the head and whose tip lies `tailLength` behind it.
ew::MeshPtr tailMesh(ProjectileKind kind) {
  static std::array<ew::MeshPtr, 3> made;
  ew::MeshPtr& m = made[size_t(kind)];
  if (m) return m;
  const Style& s = styleOf(kind);
  meshes::Builder b;
  b.add(meshes::cone(s.tailRadius, s.tailLength, 10), Vec3(0.f), ew::euler(-90.f, 0.f, 0.f));  // +y becomes -z
  return m = b.build();
}

void addHead(ew::SceneObject& look, const Style& s, ProjectileKind kind) {
  ew::Material m;
  m.color = Vec4(s.head, 1.f);
  m.emission = s.headGlow;
  m.fog = false;  // a shot reads through the haze as far as it can reach
  look.add<ew::MeshRenderer>(headMesh(kind), m);
}

void addTail(ew::SceneObject& look, const Style& s, ProjectileKind kind) {
  ew::SceneObject& tail = look.addChild("Tail");
  ew::Material m;
  m.color = s.tail;
  m.unlit = true;
  m.fog = false;
  tail.add<ew::MeshRenderer>(tailMesh(kind), m);
}

// A steady glow: a few short-lived sprites that ride with the head.
void addHalo(ew::SceneObject& look, const Style& s) {
  ew::SceneObject& halo = look.addChild("Halo");
  auto& e = halo.add<ew::ParticleEmitter>();
  e.worldSpace = false;
  e.rate = 40.f;
  e.lifetime = 0.1f;
  e.speed = 0.f;
  e.startSize = s.headRadius * 3.6f;
  e.endSize = s.headRadius * 3.f;
  e.startColor = s.halo;
  e.endColor = s.halo;
  e.maxParticles = 8;
}

// Left where it was born, so it draws the path flown.
void addTrail(ew::SceneObject& look, const Style& s) {
  auto& e = look.add<ew::ParticleEmitter>();
  e.rate = s.trailRate;
  e.lifetime = s.trailLife;
  e.speed = 3.f;
  e.spreadAngle = 180.f;
  e.shapeRadius = s.headRadius * 0.5f;
  e.startSize = s.trailSize;
  e.endSize = s.trailSize * 0.3f;
  e.startColor = s.trailStart;
  e.endColor = s.trailEnd;
  e.blend = s.trailBlend;
  e.maxParticles = 64;
}

}  // namespace

ew::SceneObject& addProjectileLook(ew::SceneObject& projectile, ProjectileKind kind) {
  const Style& s = styleOf(kind);
  ew::SceneObject& look = projectile.addChild(kProjectileLook);
  addHead(look, s, kind);
  addTail(look, s, kind);
  addHalo(look, s);
  addTrail(look, s);
  look.add<FaceTravel>().rollDegreesPerSecond = s.roll;
  // A shot aimed at the player may overtake the chase view: near the eye it shrinks and fades so
  // the dragon stays in sight. The player's own fireballs leave from in front of the view.
  if (kind != ProjectileKind::PlayerFireball) look.add<NearViewFade>();
  return look;
}

float projectileLookReach(ProjectileKind kind) {
  const Style& s = styleOf(kind);
  const float head = kind == ProjectileKind::TurretShot ? s.headRadius * kLanceStretch : s.headRadius + s.spikes + s.headRadius * 0.3f;
  return std::max(head, s.tailLength);
}

}  // namespace emberwing
