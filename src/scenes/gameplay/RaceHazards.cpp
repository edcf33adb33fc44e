#include "scenes/gameplay/RaceHazards.h"

#include <string>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "presentation/AimAtPlayer.h"
#include "race/CompleteLevel.h"
#include "race/LookPlayer.h"
#include "race/enemyfiring.h"
#include "scenes/gameplay/RaceTemplates.h"

namespace emberwing {

using ew::Vec3;
using ew::Vec4;

namespace {

constexpr float kTurretDamping = 2.5f;

ew::Material metal(const Vec4& color, const Vec3& emission = Vec3(0.f)) {
  ew::Material m;
  m.color = color;
  m.emission = emission;
  return m;
}

ew::SceneObject& part(ew::SceneObject& parent, const char* name, const ew::MeshPtr& mesh, const ew::Material& look, const Vec3& at,
                      const Vec3& euler = Vec3(0.f)) {
  ew::SceneObject& o = parent.addChild(name);
  o.transform().setLocalPosition(at);
  o.transform().setLocalEulerAngles(euler);
  o.add<ew::MeshRenderer>(mesh, look);
  return o;
}

// A stepped plinth with a head that turns toward the player: an armoured dome with a visor band,
// twin barrels with glowing tips and a lens between them that shows where it looks. The shot
// leaves from the muzzle between the barrels' ends.
ew::Ref<LookPlayer> addTurret(ew::SceneObject& parent, const HazardDef& def, size_t index) {
  ew::SceneObject& turret = parent.addChild("Turret" + std::to_string(index));
  turret.transform().setLocalPosition(def.position);
  const ew::Material armour = metal({0.3f, 0.29f, 0.34f, 1.f}), dark = metal({0.16f, 0.16f, 0.19f, 1.f});
  const ew::Material glow = metal({0.3f, 0.9f, 0.85f, 1.f}, {0.15f, 0.75f, 0.65f});
  part(turret, "Base", ew::meshes::cylinder(15.f, 8.f, 12), dark, {0.f, -18.f, 0.f});
  part(turret, "Collar", ew::meshes::cylinder(11.f, 8.f, 12), armour, {0.f, -11.f, 0.f});

  ew::SceneObject& head = turret.addChild("Head");
  head.add<ew::MeshRenderer>(ew::meshes::sphere(11.f, 12, 8), armour);
  part(head, "Visor", ew::meshes::torus(10.5f, 2.2f, 16, 6), dark, {0.f, 0.f, 0.f}, {90.f, 0.f, 0.f});
  part(head, "Lens", ew::meshes::sphere(3.2f, 8, 6), glow, {0.f, 1.5f, 10.f});
  for (float side : {-1.f, 1.f}) {
    ew::SceneObject& barrel = part(head, side < 0 ? "BarrelLeft" : "BarrelRight", ew::meshes::cylinder(2.4f, 20.f, 8), dark, {side * 5.f, -2.5f, 16.f},
                                   {90.f, 0.f, 0.f});
    part(barrel, "Tip", ew::meshes::cylinder(2.9f, 3.f, 8), glow, {0.f, 10.f, 0.f});
  }
  ew::SceneObject& muzzle = head.addChild("Muzzle");
  muzzle.transform().setLocalPosition({0.f, 0.f, 28.f});

  auto& look = head.add<LookPlayer>();
  look.damping = kTurretDamping;
  look.object2 = ew::ref(turret);
  look.spawnlocation = ew::ref(muzzle);
  look.whattospawn = turretShot();
  return ew::ref(look);
}

// A brazier hanging in the canyon that lets a fireball loose every 4 s; a flared mouth inside
// its ring turns to follow the dragon its fireballs chase (only the drawn mouth turns).
void addLauncher(ew::SceneObject& parent, const HazardDef& def, size_t index) {
  ew::SceneObject& l = parent.addChild("Launcher" + std::to_string(index));
  l.transform().setLocalPosition(def.position);
  l.add<ew::MeshRenderer>(ew::meshes::torus(12.f, 3.f, 16, 8), metal({0.3f, 0.2f, 0.35f, 1.f}, {0.4f, 0.15f, 0.6f}));
  ew::SceneObject& aim = l.addChild("Aim");
  aim.add<AimAtPlayer>();
  // The cone's tip at the back, its open end toward the dragon; a hot core glows in its throat.
  part(aim, "Mouth", ew::meshes::cone(7.5f, 14.f, 10), metal({0.22f, 0.15f, 0.26f, 1.f}, {0.12f, 0.04f, 0.2f}), {0.f, 0.f, 7.f}, {-90.f, 0.f, 0.f});
  part(aim, "Core", ew::meshes::sphere(4.2f, 8, 6), metal({0.75f, 0.4f, 1.f, 1.f}, {0.55f, 0.2f, 0.85f}), {0.f, 0.f, 6.f});
  auto& embers = l.add<ew::ParticleEmitter>();
  embers.rate = 12.f;
  embers.lifetime = 0.8f;
  embers.speed = 5.f;
  embers.startSize = 4.f;
  embers.endSize = 0.5f;
  embers.startColor = {0.7f, 0.4f, 1.f, 1.f};
  embers.endColor = {0.3f, 0.f, 0.6f, 0.f};
  embers.maxParticles = 32;
  auto& launcher = l.add<enemyfiring>();
  launcher.projectile = enemyFireball();
  launcher.point = ew::ref(l);
}

}  // namespace

std::vector<ew::Ref<LookPlayer>> buildRaceHazards(ew::SceneObject& layout, const CourseLayout& course) {
  // A layout without a "Finish" child gets no watch, but its turrets and launchers are still
  // built.
  if (ew::SceneObject* finish = layout.findChild("Finish")) finish->add<CompleteLevel>();
  std::vector<ew::Ref<LookPlayer>> turrets;
  ew::SceneObject& turretRoot = layout.addChild(kTurretsRoot);
  // The returned list keeps the order of course.turrets. An empty list still leaves its root
  // object in the layout, without children.
  for (size_t i = 0; i < course.turrets.size(); ++i) turrets.push_back(addTurret(turretRoot, course.turrets[i], i));
  ew::SceneObject& launcherRoot = layout.addChild(kLaunchersRoot);
  for (size_t i = 0; i < course.launchers.size(); ++i) addLauncher(launcherRoot, course.launchers[i], i);
  return turrets;
}

}  // namespace emberwing
