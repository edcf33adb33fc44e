#pragma once
// Turns a course layout into scene objects: obstacles with meshes and solid colliders tagged
// "Hurdles", energy curtains (trigger, "Hurdles"), camera zones (trigger, "Cam"), the finish
// (trigger, "Lcom"), the canyon floor and walls, and one child per start point.
#include "engine/core/SceneObject.h"
#include "course/CourseGeometry.h"
#include "course/CourseLayout.h"

namespace emberwing {

// Builds the pieces of `course` below `layout`.
void buildCourse(ew::SceneObject& layout, const CourseLayout& course);
// One child of `startParent` per start point, at its position and heading.
void buildStartPoints(ew::SceneObject& startParent, const CourseLayout& course);

// Colliders for the course pieces (the only place that knows the physics components).
void addSolidCollider(ew::SceneObject& obj, const SolidPrimitive& s);  // obj sits at s.center
void addTriggerBox(ew::SceneObject& obj, const ew::Vec3& size);       // obj sits at the box centre

}  // namespace emberwing
