#pragma once
// Keeps the drawn chase view out of the rock. The chase camera places its object every fixed step;
// after it, each frame, this guard works out the pose the view is actually drawn from:
//   - it walks the line from the dragon out to the chase camera and stops the view short of the
//     first solid in the way (the canyon's walls and floor, a pillar after a hit), so the view
//     never sits inside rock and always sees the dragon;
//   - an obstacle that the line only grazes (a short stretch through it, the camera beyond it
//     clear) is faded instead, so the view does not jump in for an edge; so is one that a hit
//     left the dragon hanging inside, so the view stays outside and sees the dragon through it;
//   - the drawn arm is kept within reach of the dragon (at boost speed the chase camera falls a
//     long way behind), and when a hit buries the dragon and the whole chase line in rock the view
//     takes the nearest way out instead (back, up or to a side);
//   - after a pull-in the view backs out again smoothly, and is re-aimed at the chase camera's
//     aim point ahead of the dragon;
//   - a short shake (turns only, so it can never push the view into a wall) is laid on top.
// The chase camera's own object and state are never touched: the pose is handed to the Camera as
// its drawn pose, so the next step follows on from where the chase camera itself left off.
//
// Scene configures: put it on the chase camera's object (with the Camera and the FlightView). It
// tests against the solids of the course in play (its CourseKeeper); without one it only shakes.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace ew {
class MeshRenderer;
class Transform;
}

namespace emberwing {

struct SolidPrimitive;
class CourseKeeper;

class CameraGuard : public ew::Component {
 public:
  static constexpr float kRadius = 1.2f;      // free space kept around the eye (covers the near plane)
  static constexpr float kNearDragon = 2.f;   // the stretch of line at the dragon that is its own body
  static constexpr float kGrazeChord = 16.f;  // an obstacle the line runs this close to for no longer than this fades
  static constexpr float kFadedAlpha = 0.3f;
  static constexpr float kBackOutSpeed = 30.f;  // units per real second the view backs out after a pull-in
  static constexpr float kStep = 0.25f;       // sampling step along the line
  // The drawn arm is kept within this multiple of the chase camera's resting arm: at boost speed
  // the dragon travels a long way in one physics step, and the view would otherwise fall so far
  // behind that the dragon shrinks to a speck.
  static constexpr float kMaxArmFactor = 1.3f;
  // Shorter than this, the chase line is given up for a way out of the rock the dragon is stuck in,
  // looked for up to kWayOutReach resting arms away.
  static constexpr float kMinArm = 4.f;
  static constexpr float kWayOutReach = 3.f;

  // Starts a shake of `degrees` at most that dies out over `seconds` of real time.
  void shake(float degrees, float seconds);
  // The shake's current strength in degrees (0 when still).
  float shakeLevel() const;

  // What the last frame worked out (for tests).
  ew::Vec3 drawnPosition() const { return drawn_; }
  // How much shorter than the chase arm (within its longest) the drawn one is, for the rock in the way.
  float pulledIn() const { return pull_; }
  size_t fadedCount() const { return faded_.size(); }
  // True when obstacle `index` of the course in play is faded this frame.
  bool isFaded(int obstacle) const;

  void lateUpdate() override;
  void onDisable() override;

 private:
  struct Interval {
    float in = 0.f, out = 0.f;  // distances from the dragon along the line
    int obstacle = -1;
  };
  // The view along one line out from the dragon: how far out it may stand, what it looks through.
  struct Sight {
    ew::Vec3 dir{0.f};
    float longest = 0.f;
    float arm = 0.f;
    std::vector<int> fade;
  };
  struct Faded {
    int obstacle = -1;
    std::vector<std::pair<ew::Ref<ew::MeshRenderer>, float>> renderers;  // with their own alpha
  };

  // Stretches of the line from the dragon out along `dir` for `len` that come within kRadius of a
  // solid, nearest first.
  std::vector<Interval> blockedStretches(const CourseKeeper& course, const ew::Vec3& from, const ew::Vec3& dir, float len) const;
  // The same for one solid, or nothing when the line stays clear of it.
  void blockedBy(const SolidPrimitive& s, const ew::Vec3& from, const ew::Vec3& dir, float len, std::vector<Interval>& out) const;
  // How far out the view may go, and which obstacles it looks through on the way.
  float allowedArm(const std::vector<Interval>& stretches, float len, std::vector<int>& fade) const;
  Sight sightAlong(const CourseKeeper& course, const ew::Vec3& from, const ew::Vec3& dir, float longest) const;
  Sight wayOut(const CourseKeeper& course, const ew::Transform& dragon, const Sight& chase, float restArm) const;
  void applyFades(const CourseKeeper* keeper, const std::vector<int>& fade);
  void restoreFades();
  ew::Quat shaken(const ew::Quat& q) const;

  mutable std::vector<uint32_t> near_;  // scratch: the solids near the line being walked
  ew::Vec3 drawn_{0.f};
  float pull_ = 0.f;
  std::vector<Faded> faded_;
  const CourseKeeper* fadedOf_ = nullptr;
  float shakeDegrees_ = 0.f, shakeSeconds_ = 0.f, shakeLeft_ = 0.f, shakeClock_ = 0.f;
};

}  // namespace emberwing
