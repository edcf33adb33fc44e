/*
 * Builds a course layout into a tree of scene objects. The solids are worked out once for the
 * whole course, then serve the obstacles, their neighbour lookups and the canyon colliders. Rocks
 * get their meshes at once, while other stone gets an empty renderer and a job in a shared list.
 * The scenery adds its own jobs to that list, and the StoneCarver takes it over at the end.
 */
#include "course/CourseBuilder.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "course/CourseRelief.h"
#include "course/CourseScenery.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SurfaceTextures.h"
#include "state/Names.h"

namespace emberwing {

using ew::Vec3;
using ew::Vec4;

namespace {

Vec4 opaque(const Vec3& c) { return {c, 1.f}; }

ew::Material solid(const Vec4& c, ew::Surface surface = ew::Surface::Rock, float repeat = 120.f) {
  ew::Material m;
  m.color = c;
  m.mainTexture = ew::surfaceTexture(surface);
  // The scale is the inverse of the repeat length, so a repeat of 120 lays one texture across 120
  // world units.
  m.worldUvScale = 1.f / repeat;
  return m;
}

ew::SceneObject& piece(ew::SceneObject& parent, const std::string& name, const Vec3& at, const char* tagName) {
  ew::SceneObject& o = parent.addChild(name);
  // The groups created in this builder are given no position of their own, so course coordinates
  // can serve as local positions even under a nested group.
  o.transform().setLocalPosition(at);
  o.setTag(tagName);
  return o;
}

// A lumpy rock: a sphere whose vertices are pushed in and out by a fixed hash of their direction,
// within the shell round its collider that all carved stone keeps to (see Relief.h). Its coarse
// version, drawn when the rock looks small, is pushed the same way.
ew::MeshPtr lumpy(const ew::Mesh& sphere, float radius, uint32_t seed) {
  ew::Mesh m = sphere;
  const float in = std::min(0.12f * radius, kReliefInset * 0.95f), out = std::min(0.04f * radius, kReliefOutset * 0.9f);
  for (ew::Vertex& v : m.vertices) {
    const Vec3 d = glm::normalize(v.position);
    const float h = std::sin(d.x * 5.1f + float(seed)) * std::sin(d.y * 4.3f + float(seed) * 0.7f) * std::sin(d.z * 3.7f + 1.3f);
    // The product of sines h stays between -1 and 1, so each vertex lands between radius - in and
    // radius + out. Only the direction of the source vertex counts, not its length.
    v.position = d * (radius + (h > 0.f ? h * out : h * in));
    v.normal = d;
  }
  // Recurses with the same radius and seed until a mesh has no coarser version, so the lumps stay
  // in place when the detail changes.
  m.lowDetail = sphere.lowDetail ? lumpy(*sphere.lowDetail, radius, seed) : nullptr;
  m.recomputeBounds();
  return std::make_shared<const ew::Mesh>(std::move(m));
}

ew::MeshPtr rockMesh(float radius, uint32_t seed) { return lumpy(*ew::meshes::sphere(1.f, 12, 9), radius, seed); }

ew::Surface surfaceOf(CourseSurface s) {
  switch (s) {
    case CourseSurface::Rock: return ew::Surface::Rock;
    case CourseSurface::Strata: return ew::Surface::Strata;
    case CourseSurface::Sand: return ew::Surface::Sand;
    case CourseSurface::Ice: return ew::Surface::Ice;
    case CourseSurface::Lava: return ew::Surface::Lava;
    case CourseSurface::Moss: return ew::Surface::Moss;
    case CourseSurface::Stone: return ew::Surface::Stone;
    case CourseSurface::Water: return ew::Surface::Water;
  }
  return ew::Surface::Rock;
}

// The look of a solid of the given surface: its grain laid on in world space.
ew::Material lookOf(const Vec4& color, CourseSurface surface, float repeat) {
  ew::Material look = solid(color, surfaceOf(surface), repeat);
  if (surface == CourseSurface::Water) {
    // Water replaces the caller's repeat with its own 400 units.
    look.worldUvScale = 1.f / 400.f;
    look.uvScroll = {0.03f, -0.12f};  // the swell rolls in against the race
  }
  return look;
}

// One obstacle solid: its collider, and over it the stone carved to its setting (a rock is a lumpy
// sphere; an ice setting's pillars are crystals with a cold glow in them).
void addSolid(ew::SceneObject& parent, const SolidPrimitive& s, const std::string& name, const Vec4& color, uint32_t seed, const CourseLayout& c,
              const std::vector<SolidPrimitive>& solids, CarveJobs& jobs) {
  ew::SceneObject& o = piece(parent, name, s.center, tag::Hurdles);
  const CourseSurface surface = c.environment.surfaces.pieces;
  ew::Material look = lookOf(color, surface, 500.f);
  if (surface == CourseSurface::Ice && s.kind == SolidPrimitive::Kind::Cylinder) look.emission = Vec3(color) * 0.18f + Vec3(0.02f, 0.06f, 0.1f);
  if (s.kind == SolidPrimitive::Kind::Sphere) {
    o.add<ew::MeshRenderer>(rockMesh(s.radius(), seed), look);
  } else {
    // The renderer starts without a mesh and its job carries copies of all it needs, because the
    // solids and parts are locals of buildCourse and may be gone when the job runs. The neighbours
    // are picked now, while the full list is at hand.
    jobs.emplace_back(ew::ref(o.add<ew::MeshRenderer>(nullptr, look)),
                      [s, near = neighboursOf(s, solids, 50.f), surface, bounds = c.bounds, seed] { return carvedSolid(s, near, surface, bounds, seed); });
  }
  // The collider comes from the primitive, not the mesh, so it does not depend on the carving
  // being done.
  addSolidCollider(o, s);
}

Vec4 colorFor(const CoursePalette& p, ObstacleShape shape, size_t index) {
  switch (shape) {
    // The index counts all obstacles, not just pillars: pillars at 2 and 4 both get the rock
    // colour, one at 3 the wall colour.
    case ObstacleShape::Pillar: return opaque(index % 2 ? p.wall : p.rock);
    case ObstacleShape::Arch: return opaque(p.accent);
    case ObstacleShape::Rock: return opaque(p.boulder);
    case ObstacleShape::Wall: return opaque(p.wall);
  }
  return opaque(p.wall);
}

void addTrigger(ew::SceneObject& parent, const CourseBox& b, const std::string& name, const char* tagName, const ew::Material* look) {
  ew::SceneObject& o = piece(parent, name, b.center, tagName);
  // Camera zones and the finish pass no look, so they get a trigger but no mesh.
  if (look) o.add<ew::MeshRenderer>(ew::meshes::box(b.size), *look);
  addTriggerBox(o, b.size);
}

// The canyon's ground slab and walls: colliders here, their carved faces drawn in the scenery.
void addCanyon(ew::SceneObject& parent, const std::vector<SolidPrimitive>& solids) {
  int n = 0;
  for (const SolidPrimitive& s : solids) {
    // Primitives with an obstacle index already have their colliders from addSolid.
    if (s.obstacle >= 0) continue;
    // The first canyon primitive is named Ground, so this relies on courseSolids listing the slab
    // before the walls.
    ew::SceneObject& o = piece(parent, n == 0 ? "Ground" : "CanyonWall", s.center, tag::Hurdles);
    addSolidCollider(o, s);
    ++n;
  }
}

}  // namespace

void buildCourse(ew::SceneObject& layout, const CourseLayout& c) {
  const std::vector<SolidPrimitive> solids = courseSolids(c);
  CarveJobs jobs;  // the carved stone, left to the StoneCarver added last
  ew::SceneObject& obstacles = layout.addChild("Obstacles");
  for (size_t i = 0; i < c.obstacles.size(); ++i) {
    const ObstacleDef& o = c.obstacles[i];
    const std::string name = std::string(shapeName(o.shape)) + std::to_string(i);
    const auto parts = solidsOf(o, c.bounds, int(i));
    // An obstacle of one part sits directly under Obstacles. One with more gets a group: number 3
    // has a name ending in 3 and children ending in 3_0, 3_1 and so on, all sharing seed and
    // colour.
    if (parts.size() == 1) {
      addSolid(obstacles, parts[0], name, colorFor(c.environment.palette, o.shape, i), uint32_t(i), c, solids, jobs);
      continue;
    }
    ew::SceneObject& group = obstacles.addChild(name);
    for (size_t p = 0; p < parts.size(); ++p) addSolid(group, parts[p], name + "_" + std::to_string(p), colorFor(c.environment.palette, o.shape, i), uint32_t(i), c, solids, jobs);
  }

  const ew::Material curtain = curtainMaterial(c.environment.palette, false);
  const ew::Material ceiling = curtainMaterial(c.environment.palette, true);
  ew::SceneObject& curtains = layout.addChild("Curtains");
  for (size_t i = 0; i < c.curtains.size(); ++i)
    addTrigger(curtains, c.curtains[i], "Curtain" + std::to_string(i), tag::Hurdles, isStormCeiling(c, c.curtains[i]) ? &ceiling : &curtain);

  ew::SceneObject& zones = layout.addChild("CamZones");
  for (size_t i = 0; i < c.camZones.size(); ++i) addTrigger(zones, c.camZones[i], "CamZone" + std::to_string(i), tag::Cam, nullptr);

  addTrigger(layout, c.finish, "Finish", tag::Lcom, nullptr);
  addCanyon(layout.addChild("Canyon"), solids);

  ew::SceneObject& scenery = layout.addChild("Scenery");
  const CoursePalette& p = c.environment.palette;
  addCanyonFaces(scenery, c, lookOf(opaque(p.ground), c.environment.surfaces.ground, 90.f), lookOf(opaque(p.rock), c.environment.surfaces.walls, 500.f), jobs);
  addFinishGate(scenery, c);
  addCurtainFrames(scenery, c);
  addGapFrames(scenery, c, jobs);
  addCamZoneMarkers(scenery, c);
  addRockSupports(scenery, c);
  addRidges(scenery, c);
  // Must stay after the last call that takes jobs, since the list is moved away here and later
  // additions would never reach the carver.
  layout.add<StoneCarver>(std::move(jobs));
}

void buildStartPoints(ew::SceneObject& startParent, const CourseLayout& c) {
  for (size_t i = 0; i < c.starts.size(); ++i) {
    ew::SceneObject& p = startParent.addChild("Start" + std::to_string(i));
    // The heading turns the start about the y axis only, so each start point stays level.
    p.transform().setPositionAndRotation(c.starts[i].position, ew::euler(0.f, c.starts[i].yaw, 0.f));
  }
}

}  // namespace emberwing
