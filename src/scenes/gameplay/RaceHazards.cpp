/*
 * Turns a course layout's lists of turrets and launchers into scene objects and puts CompleteLevel
 * on the finish. Each hazard gets its meshes, a firing component and a projectile template, all
 * below a root object for its kind. The turrets are handed back as references because they have no
 * target yet: RaceStart::begin sets it when a level starts.
 */
#include "scenes/gameplay/RaceHazards.h"

#include <string>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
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

// A squat base with a head that turns toward the player; the shot leaves from the barrel's end.
ew::Ref<LookPlayer> addTurret(ew::SceneObject& parent, const HazardDef& def, size_t index) {
  // The number in the name is the list index, so the first turret is "Turret0".
  ew::SceneObject& turret = parent.addChild("Turret" + std::to_string(index));
  turret.transform().setLocalPosition(def.position);
  ew::SceneObject& base = turret.addChild("Base");
  base.transform().setLocalPosition({0.f, -14.f, 0.f});
  base.add<ew::MeshRenderer>(ew::meshes::cylinder(14.f, 16.f, 12), metal({0.25f, 0.24f, 0.28f, 1.f}));

  ew::SceneObject& head = turret.addChild("Head");
  head.add<ew::MeshRenderer>(ew::meshes::sphere(11.f, 12, 8), metal({0.35f, 0.33f, 0.4f, 1.f}));
  // Barrel and muzzle are children of the head, so they swing round with it while the base stays
  // put. The muzzle lies 28 units out along the head's Z axis, well clear of the head's radius of
  // 11.
  ew::SceneObject& barrel = head.addChild("Barrel");
  barrel.transform().setLocalPosition({0.f, 0.f, 14.f});
  barrel.transform().setLocalEulerAngles({90.f, 0.f, 0.f});
  barrel.add<ew::MeshRenderer>(ew::meshes::cylinder(3.f, 20.f, 8), metal({0.2f, 0.2f, 0.22f, 1.f}, {0.1f, 0.6f, 0.5f}));
  ew::SceneObject& muzzle = head.addChild("Muzzle");
  muzzle.transform().setLocalPosition({0.f, 0.f, 28.f});

  auto& look = head.add<LookPlayer>();
  look.damping = kTurretDamping;
  // This refers to the turret's root, the parent of the head that carries the component, so it
  // does not turn with the head.
  look.object2 = ew::ref(turret);
  look.spawnlocation = ew::ref(muzzle);
  look.whattospawn = turretShot();
  return ew::ref(look);
}

// A brazier hanging in the canyon that lets a fireball loose every 4 s.
void addLauncher(ew::SceneObject& parent, const HazardDef& def, size_t index) {
  ew::SceneObject& l = parent.addChild("Launcher" + std::to_string(index));
  l.transform().setLocalPosition(def.position);
  l.add<ew::MeshRenderer>(ew::meshes::torus(12.f, 3.f, 16, 8), metal({0.3f, 0.2f, 0.35f, 1.f}, {0.4f, 0.15f, 0.6f}));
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
  // The launcher's own object serves as the firing point, so there is no separate muzzle to place.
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
