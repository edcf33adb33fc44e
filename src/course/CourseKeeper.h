#pragma once
// Keeps the dragon in play inside its course. The canyon's walls, floor, end walls and storm
// ceiling enclose a box; a dragon that a hard contact or a fast frame carried past one is put back
// inside it at the end of the frame. It also picks where the recovery after an obstacle hit puts
// the dragon down: the spot asked for when it is clear of every solid and deadly curtain, else the
// nearest clear spot toward the racing line.
//
// Scene configures: the component sits on its layout's object (so it works only while that layout
// is in play); the level start hands it the dragon.
#include <vector>

#include "course/CourseGeometry.h"
#include "course/CourseLayout.h"
#include "course/SolidsAlongZ.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ew {
class SceneObject;
}

namespace emberwing {

class CourseKeeper : public ew::Component {
 public:
  explicit CourseKeeper(const CourseLayout& course);

  static constexpr float kWallMargin = 12.f;  // how close to a wall the dragon's centre may come
  static constexpr float kClearance = 35.f;   // free space around a recovery spot

  ew::Ref<ew::SceneObject> dragon;

  // The point moved inside the course volume, kWallMargin from its faces.
  ew::Vec3 keptInside(const ew::Vec3& p) const;
  bool inside(const ew::Vec3& p) const;
  // A spot near `wanted` with kClearance of free space (see above).
  ew::Vec3 recoverySpot(const ew::Vec3& wanted) const;
  // The free space around p: the distance to the nearest solid or deadly curtain.
  float clearance(const ew::Vec3& p) const;

  const std::string& name() const { return course_.name; }
  // The course's solids (obstacle parts, ground and canyon walls), for line-of-sight tests.
  const std::vector<SolidPrimitive>& solids() const { return solids_; }
  // The same solids filed by depth, to find the few near a short stretch of the course.
  const SolidsAlongZ& solidsAlongZ() const { return alongZ_; }

  void lateUpdate() override;

 private:
  CourseLayout course_;
  std::vector<SolidPrimitive> solids_;
  SolidsAlongZ alongZ_;
  ew::Vec3 lo_{0.f}, hi_{0.f};
};

}  // namespace emberwing
