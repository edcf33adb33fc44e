#pragma once
// The solid volumes of a course layout as simple primitives: what the scene builder gives
// colliders, and what the clearance checks and the autopilot test against.
#include <vector>

#include "course/CourseLayout.h"

namespace emberwing {

struct SolidPrimitive {
  enum class Kind { Box, Sphere, Cylinder };  // boxes are axis-aligned; cylinders stand upright
  Kind kind = Kind::Box;
  ew::Vec3 center{0.f};
  ew::Vec3 size{0.f};   // box: full size; cylinder: (2r, height, 2r); sphere: (2r, 2r, 2r)
  int obstacle = -1;    // index into CourseLayout::obstacles; -1 for the canyon itself
  float radius() const { return size.x * 0.5f; }
};

// The primitives of one obstacle (a wall with gaps becomes the boxes around its gaps).
std::vector<SolidPrimitive> solidsOf(const ObstacleDef& o, const CourseBounds& bounds, int index);
// Every obstacle of the course, plus the ground slab and the two canyon walls.
std::vector<SolidPrimitive> courseSolids(const CourseLayout& course);

// Distance from a point to the surface of a primitive (negative inside).
float distanceTo(const SolidPrimitive& s, const ew::Vec3& p);
float distanceTo(const CourseBox& b, const ew::Vec3& p);

// The smallest distance from the segment a..b to any primitive or box, sampled every `step` units.
float segmentClearance(const std::vector<SolidPrimitive>& solids, const ew::Vec3& a, const ew::Vec3& b, float step = 5.f);
float segmentClearance(const std::vector<CourseBox>& boxes, const ew::Vec3& a, const ew::Vec3& b, float step = 5.f);

// The box the canyon encloses: between the walls, from the floor to the storm ceiling, and from the
// back wall behind the start to the end wall past the finish.
CourseBox courseVolume(const CourseLayout& course);
// The racing line's point at depth z (its ends beyond them), linear between points.
ew::Vec3 racingLineAt(const CourseLayout& course, float z);

// Thickness of the ground slab and of the canyon walls that the scene builds around a course.
inline constexpr float kCanyonSlab = 200.f;
// How far the canyon runs on behind the first start and past the finish before its end walls.
inline constexpr float kCanyonRunOut = 2000.f;
// How far above the canyon walls the course reaches (the storm ceiling's depth).
inline constexpr float kCeilingDepth = 300.f;

}  // namespace emberwing
