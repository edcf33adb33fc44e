#pragma once
// A test pilot for the gameplay scene: it plays the game only through the player's controls.
// It presses the calibration button, then flies the course along its racing line with the device
// tilt (pitch and turn) and the "Horizontal" virtual axis (to keep the wings level), holds the
// speed-up button, fires a boost when one is stored and the line ahead is calm, and presses the
// fire button when an opponent is in a fireball's reach and a hit would slow it. It reads the
// course layout and the dragon's pose and turn rates to plan, and never moves the dragon itself.
//
// In the arena it hands the flying to the kit's autopilot driver on the player's dragon (see
// ArenaPilot), still only through the controls.
//
// Install it after the engine's Input and the touch controls exist; it runs as a frame hook of
// the Input, so its controls count for the frame they are given in.
#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace emberwing {

class FlightSystem;
class ArenaPilot;
struct CourseLayout;
namespace platform {
struct Stick;
}

class Autopilot : public ew::System {
 public:
  ew::SystemPhase phase() const override { return ew::SystemPhase::Pilot; }
  struct Options {
    bool speedUp = true;        // hold the speed-up button while flying
    bool boost = true;          // spend stored boosts on calm stretches
    bool fire = true;           // launch fireballs at opponents in reach
    int calibrateAfterFrames = 30;  // how long a person would look at the calibration panel
    bool followLine = true;     // fly the racing line; false: straight on down the course, level
    bool seekMarkedGap = false; // while the way through after a crash is marked, aim at it
    // Fly the line, but meet the course's first wall this far to the side of its opening (toward
    // the middle of the canyon), for a crash there; 0: no such thing.
    float missFirstWallBy = 0.f;
  };

  explicit Autopilot(ew::Engine& engine);  // registers itself and its Input frame hook
  Autopilot(ew::Engine& engine, Options options);
  ~Autopilot() override;
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  bool calibrated() const { return calibrated_; }
  // The arena's pilot, from the first visit to the arena on; null before.
  const ArenaPilot* arenaPilot() const { return arena_.get(); }
  // Puts `stick` on the device tilt and the virtual axes.
  void handOver(const platform::Stick& stick);
  int boostsFired() const { return boostsFired_; }
  int fireballsFired() const { return fireballsFired_; }

 private:
  void frame();
  void releaseAll();
  bool calibrate();
  void fly(FlightSystem& flight, const CourseLayout& course);
  void steer(FlightSystem& flight, const ew::Vec3& target);
  ew::Vec3 aimPoint(FlightSystem& flight, const CourseLayout& course, float lookahead) const;
  void manageSpeed(FlightSystem& flight, const CourseLayout& course);
  void setSpeedUp(bool held);
  void fireAtOpponents(FlightSystem& flight);

  ew::Engine& engine_;
  Options options_;
  int hook_ = -1;
  // A root object of the scene flown last: it ends with that scene, so a reload (which may reuse
  // the old scene's address) reads as a fresh scene.
  ew::Ref<ew::SceneObject> scene_;
  int64_t sceneFrames_ = 0;
  bool calibrated_ = false;
  bool speedHeld_ = false;
  int boostsFired_ = 0;
  int fireballsFired_ = 0;
  int boostsThisRace_ = 0;
  double lastFire_ = -1e9;  // game time of the last fireball
  std::unique_ptr<ArenaPilot> arena_;
};

}  // namespace emberwing
