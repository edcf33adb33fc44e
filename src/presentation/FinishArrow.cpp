#include "presentation/FinishArrow.h"

#include <vector>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"

namespace emberwing {

using ew::Vec2;
using ew::Vec3;
using ew::Vec4;
namespace meshes = ew::meshes;

namespace {

// Raised so its face turns toward a view from behind and above: seen from the chase camera a flat
// arrow pointing ahead would be a sliver.
constexpr float kTiltDegrees = -40.f;
constexpr float kLength = 2.6f;

// The arrow's outline in the xy plane, tip at +y, centred on its length.
std::vector<Vec2> outline(float grow) {
  const float l = kLength * 0.5f;
  std::vector<Vec2> o = {{0.f, l}, {0.75f, l - 1.1f}, {0.28f, l - 0.95f}, {0.28f, -l}, {-0.28f, -l}, {-0.28f, l - 0.95f}, {-0.75f, l - 1.1f}};
  for (Vec2& p : o) p *= grow;
  return o;
}

// Laid flat (the outline's +y becomes +z); the rim is a larger copy just behind the face.
ew::MeshPtr arrowMesh(float grow, float depth) {
  meshes::Builder b;
  b.add(meshes::extrude(outline(grow), depth), Vec3(0.f), ew::euler(90.f, 0.f, 0.f));
  return b.build();
}

}  // namespace

ew::SceneObject& addFinishArrowLook(ew::SceneObject& pointer) {
  static const ew::MeshPtr face = arrowMesh(1.f, 0.22f), rim = arrowMesh(1.22f, 0.12f);
  ew::SceneObject& tip = pointer.addChild("Tip");
  tip.transform().setLocalEulerAngles({kTiltDegrees, 0.f, 0.f});
  ew::Material gold;
  gold.color = {1.f, 0.8f, 0.3f, 1.f};
  gold.emission = {0.55f, 0.36f, 0.06f};
  gold.fog = false;
  tip.add<ew::MeshRenderer>(face, gold);

  ew::SceneObject& edge = tip.addChild("Rim");
  edge.transform().setLocalPosition({0.f, -0.1f, -0.05f});
  ew::Material dark;
  dark.color = {0.12f, 0.06f, 0.02f, 1.f};
  dark.unlit = true;
  dark.fog = false;
  edge.add<ew::MeshRenderer>(rim, dark);

  ew::SceneObject& spark = tip.addChild("Spark");
  spark.transform().setLocalPosition({0.f, 0.f, kLength * 0.5f});
  auto& e = spark.add<ew::ParticleEmitter>();
  e.worldSpace = false;
  e.rate = 30.f;
  e.lifetime = 0.15f;
  e.speed = 0.f;
  e.startSize = 1.6f;
  e.endSize = 1.2f;
  e.startColor = e.endColor = {1.f, 0.8f, 0.35f, 0.25f};
  e.maxParticles = 8;
  return tip;
}

}  // namespace emberwing
