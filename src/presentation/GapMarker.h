#pragma once
// The way out of a crash, shown. From the moment a rock strikes the dragon until it has flown
// past the obstacle it struck, the opening the racing line takes through that obstacle glows with
// a frame, and the finish pointer turns to the opening instead of the finish. The frame sits on
// the obstacle's near face, so it reads in front of the rock; once the dragon is through (or the
// race is over) the frame goes and the pointer faces the finish again.
//
// Scene configures: on the player's dragon (with its FlightSystem); frame (a scene object, inactive,
// whose MeshRenderer the marker reshapes to each opening), pointer (the finish pointer's
// arrowfollow). It reads the layout in play.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace emberwing {

class arrowfollow;
struct CourseLayout;

class GapMarker : public ew::Component {
 public:
  static constexpr float kBar = 6.f;           // the frame's bar thickness
  static constexpr float kRingSize = 220.f;    // the square marked on an obstacle without a wall gap
  static constexpr float kPassedBy = 20.f;     // this far past the obstacle's far face, the mark goes

  ew::Ref<ew::SceneObject> frame;
  ew::Ref<arrowfollow> pointer;

  bool marking() const { return marking_; }
  // The centre of the opening marked (valid while marking()).
  ew::Vec3 markedGap() const { return gap_; }
  ew::Vec2 markedSize() const { return size_; }
  // The far face of the obstacle marked, along the course.
  float obstacleEnd() const { return backZ_; }
  float obstacleStart() const { return frontZ_; }
  int markedObstacle() const { return obstacle_; }  // its index in the layout

  void lateUpdate() override;

 private:
  bool controlsOff() const;
  bool pick(const CourseLayout& course, float z);
  void show(bool on);

  bool marking_ = false;
  ew::Vec3 gap_{0.f};
  ew::Vec2 size_{0.f};
  float frontZ_ = 0.f, backZ_ = 0.f;
  int obstacle_ = -1;
};

}  // namespace emberwing
