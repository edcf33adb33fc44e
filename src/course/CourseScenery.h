#pragma once
// What a course shows beyond its colliders: the look of the energy curtains, the finish gate, the
// markers at the camera zones, what holds up each rock, and the ridges beyond the canyon walls.
// Everything here only draws: no colliders, no tags, so none of it changes how a race is flown.
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "course/CourseLayout.h"
#include "course/CourseRelief.h"

namespace emberwing {

// An energy curtain: emissive bands in the course's curtain colour that flow upward, seen through.
// The storm ceiling above the walls gets a fainter veil so that the sky still reads through it.
ew::Material curtainMaterial(const CoursePalette& palette, bool ceiling);
// True for the curtain that closes the course above its walls.
bool isStormCeiling(const CourseLayout& course, const CourseBox& curtain);

// The finish gate below `parent` ("FinishGate"): a post at either side of the finish, a chequered
// banner between their tops and a faint veil over the line itself.
void addFinishGate(ew::SceneObject& parent, const CourseLayout& course);

// A child "CurtainFrames": glowing rods round the edges of every curtain but the storm ceiling,
// each inside its curtain's box.
void addCurtainFrames(ew::SceneObject& parent, const CourseLayout& course);
// A faint ring where the racing line enters and leaves each camera zone ("CamZoneMarkers").
void addCamZoneMarkers(ew::SceneObject& parent, const CourseLayout& course);
// Under every rock ("RockSupports"): a rock near the floor stands on a column of the same stone;
// one higher up is a floating island, with a rocky cone under it that glows faintly.
void addRockSupports(ew::SceneObject& parent, const CourseLayout& course);
// Low hills and mountains outside the canyon walls and past its ends ("Ridges"), a few big shared
// meshes that the fog melts into the sky, so that above the walls there is land, not a void.
void addRidges(ew::SceneObject& parent, const CourseLayout& course);

// A frame round every opening in a wall ("GapFrames", one "Frame<i>" per wall i): dressed stone
// with a keystone where the pieces are cut stone, glowing ice on ice, rough dark stone elsewhere.
// It lies on the wall's faces round the opening, within the shell of the carved stone.
// Their meshes are left to `jobs` (see StoneCarver).
void addGapFrames(ew::SceneObject& parent, const CourseLayout& course, CarveJobs& jobs);

// How far below a rock its floating-island cone reaches, as a share of the rock's radius; a rock
// whose gap to the floor is under kGroundedGap radii stands on a column instead.
inline constexpr float kConeReach = 0.45f;
inline constexpr float kGroundedGap = 1.2f;

}  // namespace emberwing
