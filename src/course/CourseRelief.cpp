#include "course/CourseRelief.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "engine/render/MeshRenderer.h"

namespace emberwing {

using ew::Vec3;

namespace {

constexpr float kMeetFade = 50.f;  // how far from where two solids meet the carving comes back in full
constexpr uint32_t kCanyonSeed = 71;
constexpr float kStretchDetail = 1500.f;  // beyond this a stretch of canyon is drawn coarse

struct Extent {
  Vec3 lo, hi;
};

Extent extentOf(const SolidPrimitive& s) { return {s.center - s.size * 0.5f, s.center + s.size * 0.5f}; }

// 0 on the surface of any of `others` (where a face meets another solid), 1 from kMeetFade away.
auto meetingFade(std::vector<SolidPrimitive> others, float fade) {
  return [others = std::move(others), fade](const Vec3& p) {
    float d = 1e30f;
    for (const SolidPrimitive& o : others) d = std::min(d, distanceTo(o, p));
    const float t = std::clamp(d / fade, 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
  };
}

ReliefRecipe recipeFor(ReliefStyle style, float depth, const Vec3& cell, uint32_t seed, const CourseBounds& b) {
  ReliefRecipe recipe;
  recipe.style = style;
  recipe.depth = std::min(depth, kReliefInset);
  recipe.cell = cell;
  recipe.seed = seed;
  recipe.floor = b.floor;
  return recipe;
}

ew::MeshPtr shared(ew::Mesh m) { return std::make_shared<const ew::Mesh>(std::move(m)); }

}  // namespace

void StoneCarver::onEnable() {
  for (auto& [renderer, carve] : jobs_)
    if (ew::MeshRenderer* r = renderer.get(); r && !r->mesh) r->mesh = carve();
}

void StoneCarver::onDisable() {
  for (auto& job : jobs_)
    if (ew::MeshRenderer* r = job.first.get()) r->mesh = nullptr;
}

namespace {

void stretch(ew::SceneObject& parent, const std::string& name, CarveJob job, const Vec3& at, const ew::Material& look, CarveJobs& jobs) {
  ew::SceneObject& o = parent.addChild(name);
  o.transform().setLocalPosition(at);
  jobs.emplace_back(ew::ref(o.add<ew::MeshRenderer>(nullptr, look)), std::move(job));
}

}  // namespace

ReliefStyle reliefStyleOf(CourseSurface s, bool ground) {
  switch (s) {
    case CourseSurface::Rock: return ReliefStyle::Rough;
    case CourseSurface::Strata: return ReliefStyle::Layered;
    case CourseSurface::Sand: return ground ? ReliefStyle::Dunes : ReliefStyle::Layered;
    case CourseSurface::Ice: return ReliefStyle::Ice;
    case CourseSurface::Lava: return ground ? ReliefStyle::Calm : ReliefStyle::Rough;
    case CourseSurface::Moss: return ReliefStyle::Rough;
    case CourseSurface::Stone: return ReliefStyle::Blocks;
    case CourseSurface::Water: return ReliefStyle::Calm;
  }
  return ReliefStyle::Rough;
}

std::vector<SolidPrimitive> neighboursOf(const SolidPrimitive& s, const std::vector<SolidPrimitive>& solids, float reach) {
  const Extent e = extentOf(s);
  std::vector<SolidPrimitive> out;
  for (const SolidPrimitive& o : solids) {
    if (&o == &s) continue;
    const Extent f = extentOf(o);
    if (o.kind == s.kind && o.center == s.center && o.size == s.size) continue;
    bool apart = false;
    for (int a = 0; a < 3; ++a) apart |= f.lo[a] > e.hi[a] + reach || f.hi[a] < e.lo[a] - reach;
    if (!apart) out.push_back(o);
  }
  return out;
}

namespace {

ew::MeshPtr carveOne(const SolidPrimitive& s, const std::vector<SolidPrimitive>& neighbours, ReliefStyle style, const CourseBounds& bounds,
                     uint32_t seed) {
  const Vec3 half = s.size * 0.5f;
  // Thin pieces are carved shallow, so the stone stays a solid slab however thin the collider.
  const float depth = std::min(kReliefInset, 0.3f * std::min({half.x, half.y, half.z}));
  auto build = [&](float coarse) {
    ReliefRecipe recipe = recipeFor(style, depth, Vec3(85.f, style == ReliefStyle::Layered ? 55.f : 75.f, 85.f) * coarse, seed, bounds);
    recipe.freedom = meetingFade(neighbours, std::min(kMeetFade, 0.5f * std::min(half.x, half.z) + 10.f));
    if (s.kind == SolidPrimitive::Kind::Cylinder) {
      // Its foot goes down into the carved floor, so no slit shows under it.
      const bool onFloor = s.center.y - half.y <= bounds.floor + 0.01f;
      return carvedCylinder(s.center, s.radius(), s.size.y, onFloor ? kFloorDepth : 0.f, recipe);
    }
    return carvedBox(s.center - half, s.center + half, s.center - half, s.center + half, kAllFaces, recipe, s.center);
  };
  ew::Mesh fine = build(1.f);
  fine.lowDetail = shared(build(3.f));
  fine.lowDetailBeyond = kStretchDetail;  // far off the carving is lost in the haze: fewer, larger triangles
  return shared(std::move(fine));
}

}  // namespace

ew::MeshPtr carvedSolid(const SolidPrimitive& s, const std::vector<SolidPrimitive>& neighbours, CourseSurface surface, const CourseBounds& bounds,
                        uint32_t seed) {
  const ReliefStyle style = reliefStyleOf(surface, false);
  bool onlyFloor = s.kind == SolidPrimitive::Kind::Cylinder;
  for (const SolidPrimitive& n : neighbours) onlyFloor &= n.obstacle < 0 && n.center.y + n.size.y * 0.5f <= bounds.floor + 0.01f;
  if (!onlyFloor) return carveOne(s, neighbours, style, bounds, seed);
  // A pillar that meets nothing but the floor looks the same wherever it stands: pillars of one
  // size share one carving (carved as if at the course's centre line), so they are drawn together.
  using Key = std::tuple<float, float, float, int>;
  static std::mutex guard;
  static std::map<Key, std::weak_ptr<const ew::Mesh>> made;
  const std::lock_guard<std::mutex> lock(guard);
  std::weak_ptr<const ew::Mesh>& slot = made[{s.radius(), s.size.y, s.center.y - bounds.floor, int(style)}];
  if (ew::MeshPtr m = slot.lock()) return m;
  SolidPrimitive central = s;
  central.center = {0.f, s.center.y, 0.f};
  std::vector<SolidPrimitive> floorOnly;
  for (SolidPrimitive n : neighbours) floorOnly.push_back(n);
  ew::MeshPtr m = carveOne(central, floorOnly, style, bounds, 0);
  slot = m;
  return m;
}

void addCanyonFaces(ew::SceneObject& parent, const CourseLayout& c, const ew::Material& floorLook, const ew::Material& wallLook, CarveJobs& jobs) {
  ew::SceneObject& faces = parent.addChild("CanyonFaces");
  const std::vector<SolidPrimitive> solids = courseSolids(c);
  const CourseBounds& b = c.bounds;
  const CourseBox v = courseVolume(c);
  const float zMin = v.center.z - v.size.z / 2, zMax = v.center.z + v.size.z / 2, high = v.center.y + v.size.y / 2;
  // The canyon's five boxes close the list: ground, left, right, back, end.
  const size_t canyon = solids.size() - 5;
  const SolidPrimitive& ground = solids[canyon];
  const ReliefStyle floorStyle = reliefStyleOf(c.environment.surfaces.ground, true);
  const ReliefStyle wallStyle = reliefStyleOf(c.environment.surfaces.walls, false);
  const float floorDepth = floorStyle == ReliefStyle::Calm ? 4.f : kFloorDepth;

  // A stretch of one face, carved, with a coarser version for when all of it lies far off.
  // (The end walls are cut across the course, and their coarse version is never drawn: they are one piece.)
  auto carve = [&](const SolidPrimitive& box, const Vec3& regionLo, const Vec3& regionHi, unsigned which, ReliefStyle style, float depth,
                   const Vec3& cell) {
    ReliefRecipe recipe = recipeFor(style, depth, cell, kCanyonSeed, b);
    // The solids this stretch meets: the canyon's other boxes and the obstacles standing in it.
    SolidPrimitive region{SolidPrimitive::Kind::Box, (regionLo + regionHi) * 0.5f, regionHi - regionLo, -1};
    std::vector<SolidPrimitive> near;
    for (const SolidPrimitive& o : neighboursOf(region, solids, kMeetFade))
      if (!(o.center == box.center && o.size == box.size)) near.push_back(o);
    recipe.freedom = meetingFade(std::move(near), kMeetFade);
    const Extent e = extentOf(box);
    const Vec3 origin = (regionLo + regionHi) * 0.5f;
    CarveJob job = [recipe, e, regionLo, regionHi, which, origin, cell]() mutable {
      ew::Mesh fine = carvedBox(e.lo, e.hi, regionLo, regionHi, which, recipe, origin);
      // Coarser only along the course: the edges where one stretch meets the next are cut the
      // same in both versions, so a near stretch and a far one meet without a crack.
      recipe.cell.z = cell.z * 4.f;
      fine.lowDetail = shared(carvedBox(e.lo, e.hi, regionLo, regionHi, which, recipe, origin));
      fine.lowDetailBeyond = kStretchDetail;
      return shared(std::move(fine));
    };
    return std::pair{std::move(job), origin};
  };

  int n = 0;
  for (float z0 = zMin; z0 < zMax; z0 += kCanyonStretch, ++n) {
    const float z1 = std::min(zMax, z0 + kCanyonStretch);
    const std::string i = std::to_string(n);
    auto [floorMesh, floorAt] = carve(ground, {b.xMin, b.floor, z0}, {b.xMax, b.floor, z1}, kFaceYPlus, floorStyle, floorDepth, {110.f, 1.f, 110.f});
    stretch(faces, "Floor" + i, std::move(floorMesh), floorAt, floorLook, jobs);
    auto [left, leftAt] = carve(solids[canyon + 1], {b.xMin, b.floor, z0}, {b.xMin, high, z1}, kFaceXPlus, wallStyle, kReliefInset,
                                {1.f, 55.f, 110.f});
    stretch(faces, "WallLeft" + i, std::move(left), leftAt, wallLook, jobs);
    auto [right, rightAt] = carve(solids[canyon + 2], {b.xMax, b.floor, z0}, {b.xMax, high, z1}, kFaceXMinus, wallStyle, kReliefInset,
                                  {1.f, 55.f, 110.f});
    stretch(faces, "WallRight" + i, std::move(right), rightAt, wallLook, jobs);
  }
  auto [back, backAt] = carve(solids[canyon + 3], {b.xMin, b.floor, zMin}, {b.xMax, high, zMin}, kFaceZPlus, wallStyle, kReliefInset, {110.f, 55.f, 1.f});
  stretch(faces, "WallBack", std::move(back), backAt, wallLook, jobs);
  auto [end, endAt] = carve(solids[canyon + 4], {b.xMin, b.floor, zMax}, {b.xMax, high, zMax}, kFaceZMinus, wallStyle, kReliefInset, {110.f, 55.f, 1.f});
  stretch(faces, "WallEnd", std::move(end), endAt, wallLook, jobs);
}

}  // namespace emberwing
