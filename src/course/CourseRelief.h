#pragma once
// The course's solids drawn as carved stone (see Relief.h): each obstacle's mesh, and the floor
// and canyon walls in stretches along the course, so that only the stretches in view are drawn.
// None of it changes a collider: the colliders stay the boxes and cylinders of CourseGeometry.
#include <functional>
#include <utility>
#include <vector>

#include "course/CourseGeometry.h"
#include "course/Relief.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace emberwing {

// How a setting's surface is carved; `ground` for the floor (sand lies in dunes there).
ReliefStyle reliefStyleOf(CourseSurface surface, bool ground);

// The solids within `reach` of `s` (itself left out): where its faces meet them they stay flat.
std::vector<SolidPrimitive> neighboursOf(const SolidPrimitive& s, const std::vector<SolidPrimitive>& solids, float reach);

// The drawn mesh of one obstacle solid, relative to its centre, with a coarser version for afar.
// A sphere is left to the caller (rocks are lumpy spheres already).
ew::MeshPtr carvedSolid(const SolidPrimitive& s, const std::vector<SolidPrimitive>& neighbours, CourseSurface surface, const CourseBounds& bounds,
                        uint32_t seed);

using CarveJob = std::function<ew::MeshPtr()>;

// Carves the stone of a course while its layout is in play and lets it go when the layout is put
// away: the game builds every course's layout up front, and the carved meshes of fifteen courses
// would take some 130 MB that no one draws. Until then (and after) the renderers it fills hold
// no mesh, so nothing is drawn and nothing else changes.
// The renderers to fill and how, gathered while a layout is built.
using CarveJobs = std::vector<std::pair<ew::Ref<ew::MeshRenderer>, CarveJob>>;

class StoneCarver : public ew::Component {
 public:
  explicit StoneCarver(CarveJobs jobs) : jobs_(std::move(jobs)) {}
  size_t size() const { return jobs_.size(); }

  void onEnable() override;
  void onDisable() override;

 private:
  CarveJobs jobs_;
};

// A child "CanyonFaces": the floor and the side walls, carved, in stretches of kCanyonStretch
// along the course ("Floor<i>", "WallLeft<i>", "WallRight<i>"), and both end walls ("WallBack",
// "WallEnd"), each drawn with `floor` or `walls`.
// Their meshes are left to `jobs` (see StoneCarver).
void addCanyonFaces(ew::SceneObject& parent, const CourseLayout& course, const ew::Material& floor, const ew::Material& walls, CarveJobs& jobs);

inline constexpr float kCanyonStretch = 2000.f;
// How deep the floor is carved at most: less than the walls, since dragons skim it.
inline constexpr float kFloorDepth = 16.f;

}  // namespace emberwing
