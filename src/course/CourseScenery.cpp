#include "course/CourseScenery.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "course/CourseGeometry.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SurfaceTextures.h"

namespace emberwing {

using ew::Vec3;
using ew::Vec4;

namespace {

ew::SceneObject& shown(ew::SceneObject& parent, const std::string& name, const Vec3& at, const ew::MeshPtr& mesh, const ew::Material& look,
                       const ew::Quat& rotation = ew::Quat(1.f, 0.f, 0.f, 0.f), const Vec3& scale = Vec3(1.f)) {
  ew::SceneObject& o = parent.addChild(name);
  o.transform().setPositionAndRotation(at, rotation);
  o.transform().setLocalScale(scale);
  o.add<ew::MeshRenderer>(mesh, look);
  return o;
}

// `repeat` is the number of world units one texture tile covers and must not be zero: 500 gives a
// scale of 0.002. Larger values stretch the grain.
ew::Material stone(const Vec3& color, CourseSurface surface, float repeat) {
  ew::Material m;
  m.color = {color, 1.f};
  switch (surface) {
    case CourseSurface::Rock: m.mainTexture = ew::surfaceTexture(ew::Surface::Rock); break;
    case CourseSurface::Strata: m.mainTexture = ew::surfaceTexture(ew::Surface::Strata); break;
    case CourseSurface::Sand: m.mainTexture = ew::surfaceTexture(ew::Surface::Sand); break;
    case CourseSurface::Ice: m.mainTexture = ew::surfaceTexture(ew::Surface::Ice); break;
    case CourseSurface::Lava: m.mainTexture = ew::surfaceTexture(ew::Surface::Lava); break;
    case CourseSurface::Moss: m.mainTexture = ew::surfaceTexture(ew::Surface::Moss); break;
    case CourseSurface::Stone: m.mainTexture = ew::surfaceTexture(ew::Surface::Stone); break;
    case CourseSurface::Water: m.mainTexture = ew::surfaceTexture(ew::Surface::Water); break;
  }
  m.worldUvScale = 1.f / repeat;
  return m;
}

// The highest point of the racing line within `reach` of depth z: what a gate there must clear.
float lineTopNear(const CourseLayout& c, float z, float reach) {
  // Starting from the line's own height at z gives an answer even when no listed point lies within
  // reach; nearby points can only raise it.
  float top = racingLineAt(c, z).y;
  for (const Vec3& p : c.racingLine)
    if (std::fabs(p.z - z) <= reach) top = std::max(top, p.y);
  return top;
}

// One stretch of hills, x from 0 (against the canyon wall) to 1 (far away), z from 0 to 1, height
// 0 to 1. It repeats seamlessly along z. Flat-shaded faces: low-poly hills that read at a glance.
ew::MeshPtr ridgeMesh() {
  // Built on the first call and kept for the program's life. It has unit size, so each ridge gets
  // its real dimensions from its transform's scale.
  static const ew::MeshPtr made = [] {
    constexpr int nx = 14, nz = 40;
    auto height = [](int ix, int iz) {
      // The modulo makes row 40 sample the same noise as row 0, so the next stretch joins without
      // a step. Only the height wraps; at() still places that row at z = 1.
      const float x = float(ix) / nx, z = float(iz % nz) / nz;
      // Climbs from 0 at x = 0 to full height at x = 0.3, holds until 0.6, then sinks to 0.55 at
      // the far edge.
      const float rise = std::clamp(x / 0.3f, 0.f, 1.f) * (1.f - 0.45f * std::clamp((x - 0.6f) / 0.4f, 0.f, 1.f));
      const float n = ew::tileableNoise(z, x * 0.5f, 3, 3, 7);
      const float peaks = ew::tileableNoise(z, x * 0.5f, 7, 2, 9);
      return rise * std::clamp(0.25f + 1.1f * n * n + 0.35f * peaks, 0.f, 1.f);
    };
    auto at = [&](int ix, int iz) { return Vec3(float(ix) / nx, height(ix, iz), float(iz) / nz); };
    ew::Mesh m;
    auto face = [&](const Vec3& a, const Vec3& b, const Vec3& c) {
      // Each face owns its three vertices, because a shared vertex could carry only one normal and
      // the facets would lose their hard edges.
      const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
      for (const Vec3& p : {a, b, c}) {
        m.indices.push_back(uint32_t(m.vertices.size()));
        m.vertices.push_back({p, n, {p.x, p.z}, Vec4(1.f)});
      }
    };
    for (int ix = 0; ix < nx; ++ix)
      for (int iz = 0; iz < nz; ++iz) {
        // The corner order makes both normals of a grid cell point upward; swapping two corners
        // would turn the face over.
        face(at(ix, iz), at(ix, iz + 1), at(ix + 1, iz));
        face(at(ix + 1, iz), at(ix, iz + 1), at(ix + 1, iz + 1));
      }
    m.recomputeBounds();
    return std::make_shared<const ew::Mesh>(std::move(m));
  }();
  return made;
}

constexpr float kRidgeLength = 16000.f;  // along the course, per stretch
constexpr float kRidgeWidth = 7000.f;   // away from the canyon
constexpr float kRidgeRise = 4200.f;    // highest peaks above the ridge's foot

constexpr float kCurtainRod = 9.f;  // thickness of a curtain frame's rods

}  // namespace

// Judged by the underside of the box, with one unit of slack. With walls up to 1000, a box centred
// at 1200 and 400 high starts at 1000 and counts; one starting at 990 does not.
bool isStormCeiling(const CourseLayout& c, const CourseBox& b) { return b.center.y - b.size.y / 2 >= c.bounds.top - 1.f; }

ew::Material curtainMaterial(const CoursePalette& p, bool ceiling) {
  ew::Material m;
  m.mainTexture = ew::surfaceTexture(ew::Surface::Energy);
  m.unlit = true;
  if (ceiling) {
    m.color = {p.curtain * 0.6f, 0.1f};
    m.emission = p.curtain * 0.08f;
    m.worldUvScale = 1.f / 2500.f;  // broad, slow bands: a shimmer over the sky, not a pattern on it
    m.uvScroll = {0.f, 0.05f};
  } else {
    // Bright bands over clear gaps (the texture's alpha): light held in the air, not a tinted slab.
    m.color = {glm::mix(p.curtain, Vec3(1.f), 0.4f), 0.9f};
    m.emission = p.curtain * 0.45f;
    m.worldUvScale = 1.f / 240.f;
    m.uvScroll = {0.f, 0.35f};
  }
  return m;
}

// Each curtain hangs in a frame of glowing rods, the emitters its energy runs between, so a curtain
// reads as a field held in place and not as a coloured slab. The rods lie inside the curtain's box:
// they never stand where the trigger does not.
void addCurtainFrames(ew::SceneObject& parent, const CourseLayout& c) {
  ew::SceneObject& frames = parent.addChild("CurtainFrames");
  ew::Material rod;
  rod.color = {glm::mix(c.environment.palette.curtain, Vec3(1.f), 0.55f), 1.f};
  rod.emission = c.environment.palette.curtain * 0.7f;
  rod.unlit = true;
  for (size_t i = 0; i < c.curtains.size(); ++i) {
    const CourseBox& b = c.curtains[i];
    if (isStormCeiling(c, b)) continue;
    const float t = std::min({kCurtainRod, b.size.x * 0.25f, b.size.y * 0.25f}), d = b.size.z * 0.5f;
    const Vec3 half = b.size * 0.5f - Vec3(t * 0.5f, t * 0.5f, 0.f);
    const std::string name = "Frame" + std::to_string(i) + "_";
    for (float side : {-1.f, 1.f}) {
      shown(frames, name + (side < 0 ? "Left" : "Right"), b.center + Vec3(side * half.x, 0.f, 0.f), ew::meshes::box({t, b.size.y, d}), rod);
      shown(frames, name + (side < 0 ? "Bottom" : "Top"), b.center + Vec3(0.f, side * half.y, 0.f), ew::meshes::box({b.size.x - 2.f * t, t, d}), rod);
    }
  }
}

void addFinishGate(ew::SceneObject& parent, const CourseLayout& c) {
  ew::SceneObject& gate = parent.addChild("FinishGate");
  const float z = c.finish.center.z, floor = c.bounds.floor;
  // Leaves 260 units above the highest nearby line point but never rises past the canyon walls:
  // with walls at 1500, a line at 700 gives 960 and a line at 1300 gives 1500.
  const float top = std::min(c.bounds.top, lineTopNear(c, z, 600.f) + 260.f);
  ew::Material glow;
  glow.color = {1.f, 0.82f, 0.3f, 1.f};
  glow.emission = {0.7f, 0.45f, 0.08f};
  // The posts are 60 wide, so an inset of 40 leaves 10 units between a post and the canyon wall.
  const float xLeft = c.bounds.xMin + 40.f, xRight = c.bounds.xMax - 40.f;
  for (float x : {xLeft, xRight}) shown(gate, "Post", {x, floor + top / 2, z}, ew::meshes::box({60.f, top - floor, 60.f}), glow);

  static const std::shared_ptr<const ew::Texture> chequer = ew::makeCheckerTexture(64, 2, {1.f, 1.f, 1.f, 1.f}, {0.08f, 0.08f, 0.1f, 1.f});
  ew::Material banner;
  banner.mainTexture = chequer;  // one for every course
  banner.worldUvScale = 1.f / 120.f;
  banner.emission = {0.25f, 0.2f, 0.1f};
  shown(gate, "Banner", {0.f, top - 50.f, z}, ew::meshes::box({xRight - xLeft, 100.f, 20.f}), banner);

  ew::Material veil;
  veil.color = {1.f, 0.85f, 0.35f, 0.12f};
  veil.emission = {0.3f, 0.22f, 0.05f};
  veil.unlit = true;
  // Fills the height from the floor to the banner's lower edge. With the floor at 0 and top at
  // 960, the banner covers 860 to 960 and the veil is 860 high, centred at 430.
  shown(gate, "Line", {0.f, floor + (top - 100.f - floor) / 2, z}, ew::meshes::box({xRight - xLeft, top - 100.f - floor, 4.f}), veil);
}

void addCamZoneMarkers(ew::SceneObject& parent, const CourseLayout& c) {
  ew::SceneObject& markers = parent.addChild("CamZoneMarkers");
  ew::Material ring;
  ring.color = {0.6f, 0.9f, 1.f, 0.4f};
  ring.emission = {0.25f, 0.4f, 0.5f};
  ring.unlit = true;
  const ew::MeshPtr mesh = ew::meshes::torus(170.f, 5.f, 36, 6);
  for (size_t i = 0; i < c.camZones.size(); ++i) {
    const CourseBox& zone = c.camZones[i];
    // The two faces of the zone along z: a centre of 3000 and a depth of 400 put rings at 2800 and
    // 3200. Both carry the zone's index in their name, so that name is not unique.
    for (float side : {-0.5f, 0.5f}) {
      const float z = zone.center.z + side * zone.size.z;
      shown(markers, "Ring" + std::to_string(i), racingLineAt(c, z), mesh, ring);
    }
  }
}

void addRockSupports(ew::SceneObject& parent, const CourseLayout& c) {
  ew::SceneObject& supports = parent.addChild("RockSupports");
  const CoursePalette& p = c.environment.palette;
  const ew::Material rock = stone(p.boulder, c.environment.surfaces.pieces, 500.f);
  ew::Material underside = stone(p.boulder * 0.85f, c.environment.surfaces.pieces, 300.f);
  underside.emission = glm::mix(p.accent, Vec3(1.f, 0.9f, 0.6f), 0.5f) * 0.2f;  // the faint glow that holds it up
  const ew::MeshPtr column = ew::meshes::cylinder(1.f, 1.f, 10);
  const ew::MeshPtr cone = ew::meshes::cone(1.f, 1.f, 9);
  for (size_t i = 0; i < c.obstacles.size(); ++i) {
    const ObstacleDef& o = c.obstacles[i];
    if (o.shape != ObstacleShape::Rock) continue;
    // The gap runs from the rock's lowest point to the floor and is negative for a rock sunk into
    // the ground, which then takes the column branch.
    const float r = o.radius, gap = o.position.y - r - c.bounds.floor;
    // Numbered by position in the obstacle list, so the numbers skip obstacles that are not rocks.
    const std::string name = "Support" + std::to_string(i);
    // For a radius of 100 the limit is 120: a centre 200 above the floor leaves a gap of 100 and
    // gets a column, a centre at 230 leaves 130 and gets a cone.
    if (gap < kGroundedGap * r) {
      // Measured to the rock's centre rather than its underside, so the column's top ends inside
      // the rock. The minimum of 1 below keeps the scale positive when the centre lies at or under
      // the floor.
      const float h = o.position.y - c.bounds.floor;
      shown(supports, name, {o.position.x, c.bounds.floor + h / 2, o.position.z}, column, rock, ew::Quat(1.f, 0.f, 0.f, 0.f),
            {0.45f * r, std::max(h, 1.f), 0.45f * r});
    } else {
      // Upside down, its base inside the rock and its tip a little below it.
      const float base = o.position.y - 0.35f * r, tip = o.position.y - r * (1.f + kConeReach);
      // With radius 100 and centre 500, the base is at 465 and the tip at 355, 45 below the rock.
      // This branch needs a gap of at least 1.2 radii, so the tip stays at least 0.75 radii above
      // the floor.
      shown(supports, name, {o.position.x, base, o.position.z}, cone, underside, ew::euler(180.f, 0.f, 0.f), {0.68f * r, base - tip, 0.68f * r});
    }
  }
}

void addRidges(ew::SceneObject& parent, const CourseLayout& c) {
  ew::SceneObject& ridges = parent.addChild("Ridges");
  const CourseBounds& b = c.bounds;
  const CourseBox v = courseVolume(c);
  const float zMin = v.center.z - v.size.z / 2 - kCanyonSlab, zMax = v.center.z + v.size.z / 2 + kCanyonSlab;
  const float foot = b.floor + (b.top - b.floor) * 0.5f;  // hidden behind the canyon walls
  const ew::Material land = stone(c.environment.palette.wall * 0.8f, c.environment.surfaces.walls, 900.f);
  const ew::MeshPtr mesh = ridgeMesh();
  const Vec3 scale{kRidgeWidth, kRidgeRise, kRidgeLength};
  int n = 0;
  // Along both sides; the far side turned half round, so it is not the same hills mirrored.
  for (float z = zMin - kRidgeLength; z < zMax + kRidgeLength; z += kRidgeLength) {
    // The mesh grows towards +x and +z from its origin, so on this side the origin sits at the
    // wall and at the start of the stretch.
    shown(ridges, "Ridge" + std::to_string(n++), {b.xMax + kCanyonSlab, foot, z}, mesh, land, ew::Quat(1.f, 0.f, 0.f, 0.f), scale);
    // The half turn makes the mesh grow towards -x and -z, so its origin moves one length ahead to
    // cover the same stretch as its partner.
    shown(ridges, "Ridge" + std::to_string(n++), {b.xMin - kCanyonSlab, foot, z + kRidgeLength}, mesh, land, ew::euler(0.f, 180.f, 0.f), scale);
  }
  // Across both ends, past the end walls.
  const float across = b.xMax - b.xMin + 2.f * (kCanyonSlab + kRidgeWidth);
  // Long enough to reach the outer edges of both side ridges, which closes the corners.
  const Vec3 endScale{kRidgeWidth, kRidgeRise, across};
  // The quarter turns point the mesh's x axis away from the course, so the low edge faces the end
  // wall; each origin starts at the outer corner from which the length runs back across.
  shown(ridges, "Ridge" + std::to_string(n++), {b.xMax + kCanyonSlab + kRidgeWidth, foot, zMax}, mesh, land, ew::euler(0.f, -90.f, 0.f), endScale);
  shown(ridges, "Ridge" + std::to_string(n++), {b.xMin - kCanyonSlab - kRidgeWidth, foot, zMin}, mesh, land, ew::euler(0.f, 90.f, 0.f), endScale);
}

}  // namespace emberwing
