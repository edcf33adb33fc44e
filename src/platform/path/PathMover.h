#pragma once
// The waypoint path mover: carries its object along a smooth curve through a list of waypoints
// (a centripetal Catmull-Rom spline, so it never loops or overshoots between close points) at
// `speed` units per second of scaled game time, measured along the curve, facing along it.
// The game reads and writes `speed` at any moment; a new value takes effect on the next frame.
// Reaching the last waypoint ends the journey: the object stays there, facing along the end.
//
// Scene configures: the waypoints (setPath) and the starting speed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace emberwing::platform {

// The curve itself, usable without a scene object: positions and directions by distance along it.
class PathCurve {
 public:
  PathCurve() = default;
  // Consecutive duplicate points are dropped; fewer than two points leave an empty curve.
  explicit PathCurve(std::vector<ew::Vec3> waypoints);

  bool empty() const { return table_.size() < 2; }
  float length() const { return table_.empty() ? 0.f : table_.back().distance; }
  // Where along the arc-length table the last look-up ended: a mover that asks about nearly the
  // same distance every frame walks a step or two from there instead of searching the whole table.
  // Any cursor gives the same answers; a fresh one starts at the curve's start.
  struct Cursor {
    size_t at = 1;
  };
  // The point `distance` units along the curve (clamped to its ends).
  ew::Vec3 pointAt(float distance) const;
  ew::Vec3 pointAt(float distance, Cursor& cursor) const;
  // The unit direction of travel there.
  ew::Vec3 directionAt(float distance) const;
  ew::Vec3 directionAt(float distance, Cursor& cursor) const;
  const std::vector<ew::Vec3>& waypoints() const { return points_; }

 private:
  struct Sample {
    float distance;  // along the curve from its start
    int segment;
    float u;  // spline parameter within the segment, 0..1
  };
  // One segment's spline: its four control points and their knots, worked out once.
  struct Piece {
    ew::Vec3 p0, p1, p2, p3;
    float t1, t2, t3;
  };
  ew::Vec3 evaluate(int segment, float u) const;
  Sample locate(float distance, Cursor& cursor) const;

  std::vector<ew::Vec3> points_;
  std::vector<Piece> pieces_;  // one per segment
  std::vector<Sample> table_;  // arc-length table, increasing distance
};

class PathMover : public ew::Component {
 public:
  float speed = 0.f;  // units per second along the path
  float maxBank = 0.f;  // degrees: rolls into the path's turns, up to this much (0: stays level)

  // Replaces the path and puts the object at its start, facing along it.
  void setPath(std::vector<ew::Vec3> waypoints);
  const PathCurve& curve() const { return curve_; }
  float travelled() const { return travelled_; }
  // Share of the path behind the object, 0..1 (0 for an empty path).
  float progress() const;
  bool arrived() const { return !curve_.empty() && travelled_ >= curve_.length(); }
  // Moves the object to `distance` along the path (clamped), as if it had flown there.
  void placeAt(float distance);

  void update() override;

 private:
  ew::Quat attitudeAt(float distance);
  PathCurve curve_;
  PathCurve::Cursor here_, ahead_;  // where the object is, and where the turn ahead is read
  float travelled_ = 0.f;
};

}  // namespace emberwing::platform
