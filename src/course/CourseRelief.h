#pragma once
// The course's solids drawn as carved stone (see Relief.h): each obstacle's mesh, and the floor
// and canyon walls in stretches along the course, so that only the stretches in view are drawn.
// None of it changes a collider: the colliders stay the boxes and cylinders of CourseGeometry.
#include <vector>

#include "course/CourseGeometry.h"
#include "course/Relief.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"

namespace emberwing {

// How a setting's surface is carved; `ground` for the floor (sand lies in dunes there).
ReliefStyle reliefStyleOf(CourseSurface surface, bool ground);

// The solids within `reach` of `s` (itself left out): where its faces meet them they stay flat.
std::vector<SolidPrimitive> neighboursOf(const SolidPrimitive& s, const std::vector<SolidPrimitive>& solids, float reach);

// The drawn mesh of one obstacle solid, relative to its centre, with a coarser version for afar.
// A sphere is left to the caller (rocks are lumpy spheres already).
ew::MeshPtr carvedSolid(const SolidPrimitive& s, const std::vector<SolidPrimitive>& neighbours, CourseSurface surface, const CourseBounds& bounds,
                        uint32_t seed);

// A child "CanyonFaces": the floor and the side walls, carved, in stretches of kCanyonStretch
// along the course ("Floor<i>", "WallLeft<i>", "WallRight<i>"), and both end walls ("WallBack",
// "WallEnd"), each drawn with `floor` or `walls`.
void addCanyonFaces(ew::SceneObject& parent, const CourseLayout& course, const ew::Material& floor, const ew::Material& walls);

inline constexpr float kCanyonStretch = 2000.f;
// How deep the floor is carved at most: less than the walls, since dragons skim it.
inline constexpr float kFloorDepth = 16.f;

}  // namespace emberwing
