#include "app/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "app/autopilot/AdCloser.h"
#include "app/autopilot/ArenaPilot.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/HoldButton.h"
#include "flight/FlightSystem.h"
#include "platform/kit/FlightStick.h"
#include "platform/path/PathMover.h"
#include "platform/touch/TouchControls.h"
#include "presentation/GapMarker.h"
#include "presentation/RaceGhost.h"
#include "race/oppoenemy.h"
#include "flight/DragonHands.h"
#include "course/CourseInfo.h"
#include "scenes/common/GameplayUi.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

using ew::Vec3;

namespace {

constexpr float kFireReach = 1000.f;     // a fireball homes on opponents within 1150
constexpr double kFireInterval = 1.2;    // s of game time between two fireballs
constexpr float kSteepClimb = 0.3f;      // nose up this much: a launched fireball would sit in the way
constexpr double kBoostHold = 2.5;       // s after the first launch without a boost: stay near while it arms

// The racing line's point at depth z (clamped to its ends), linear between points.
Vec3 lineAt(const std::vector<Vec3>& line, float z) {
  if (z <= line.front().z) return line.front();
  if (z >= line.back().z) return line.back();
  auto it = std::lower_bound(line.begin(), line.end(), z, [](const Vec3& p, float v) { return p.z < v; });
  const Vec3& b = *it;
  const Vec3& a = *(it - 1);
  return ew::lerp(a, b, (z - a.z) / std::max(b.z - a.z, 1e-3f));
}

template <class T>
T* findIn(ew::Engine& e, const char* name) {
  ew::SceneObject* o = e.findByName(name);
  return o ? o->get<T>() : nullptr;
}

}  // namespace

Autopilot::Autopilot(ew::Engine& engine) : Autopilot(engine, Options{}) {}

Autopilot::Autopilot(ew::Engine& engine, Options options) : engine_(engine), options_(options) {
  engine_.addSystem(this);
  if (ew::Input* input = ew::Input::of(engine_)) hook_ = input->addFrameHook([this] { frame(); });
  else ew::log("Autopilot: no input system, nothing to fly with");
}

Autopilot::~Autopilot() {
  if (ew::Input* input = ew::Input::of(engine_); input && hook_ >= 0) input->removeFrameHook(hook_);
  engine_.removeSystem(this);
}

void Autopilot::frame() {
  if (closeFinishedAds(engine_)) {  // an ad covers the game: nothing to fly until it is closed
    releaseAll();
    return;
  }
  ew::Scene* scene = engine_.activeScene();
  const bool arena = scene && scene->name() == scene::Arena;
  if (!scene || (scene->name() != scene::GamePlay && !arena)) {
    scene_.reset();
    return;
  }
  if (!scene_) {  // a fresh load of the gameplay scene or the arena
    if (!scene->roots().empty()) scene_ = ew::ref(*scene->roots().front());
    sceneFrames_ = 0;
    calibrated_ = false;
    speedHeld_ = false;
    lastFire_ = -1e9;
    boostsThisRace_ = 0;
    if (arena && !arena_) arena_ = std::make_unique<ArenaPilot>(engine_, *this);
  }
  ++sceneFrames_;
  if (!calibrated_) {
    calibrated_ = calibrate();
    return;
  }
  if (arena) {
    arena_->frame();
    return;
  }
  FlightSystem* flight = engine_.findFirst<FlightSystem>();
  const CourseInfo* course = engine_.findFirst<CourseInfo>();
  if (!flight || !course || course->layout.racingLine.size() < 2) {
    releaseAll();
    return;
  }
  fly(*flight, course->layout);
}

// Holds the device flat and presses the calibration button once the panel has been up a moment.
// A ghost still being worked out is waited for first, so that a demo run races it the same way
// however fast the machine replays it (the scene is frozen behind the calibration meanwhile).
bool Autopilot::calibrate() {
  if (ew::Input* input = ew::Input::of(engine_)) input->setAcceleration({0.f, 0.f, -1.f});
  if (sceneFrames_ < options_.calibrateAfterFrames) return false;
  if (RaceGhost* ghost = engine_.findFirst<RaceGhost>(); ghost && ghost->making()) {
    ghost->awaitWorker();  // its path arrives through the main-thread queue on the next frame
    return false;
  }
  ew::Button* button = findIn<ew::Button>(engine_, kCalibrateButton);
  if (!button) return false;
  button->click();
  return true;
}

void Autopilot::releaseAll() {
  if (ew::Input* input = ew::Input::of(engine_)) input->setAcceleration({0.f, 0.f, -1.f});
  if (auto* touch = platform::TouchControls::of(engine_)) {
    touch->setAxis("Horizontal", 0.f);
    touch->setAxis("Vertical", 0.f);
  }
  setSpeedUp(false);
}

void Autopilot::fly(FlightSystem& flight, const CourseLayout& course) {
  const ew::Transform& t = flight.object().transform();
  const Vec3 p = t.position();
  if (p.z > course.finish.center.z + course.finish.size.z) {  // past the finish: glide on level
    releaseAll();
    return;
  }
  const ew::RigidBody* body = flight.object().get<ew::RigidBody>();
  const float speed = body ? glm::length(body->velocity()) : flight.Speed;
  const float lookahead = std::clamp(speed * 0.7f, 250.f, 1600.f);
  steer(flight, aimPoint(flight, course, lookahead));
  fireAtOpponents(flight);  // before a boost can start: no fireball leaves during one
  manageSpeed(flight, course);
}

namespace {
// A point on the solid part of wall `o`, about `miss` to one side of its first opening: not in any
// opening (some are closed by curtains) and inside the canyon.
Vec3 solidBeside(const CourseLayout& course, const ObstacleDef& o, float miss) {
  const WallGap& g = o.gaps.front();
  for (float k : {1.f, -1.f, 0.7f, -0.7f, 1.4f, -1.4f}) {
    const float x = g.x + k * miss;
    if (x < course.bounds.xMin + 80.f || x > course.bounds.xMax - 80.f) continue;
    bool open = false;
    for (const WallGap& other : o.gaps)
      open |= std::fabs(x - other.x) < other.width / 2.f + 60.f && std::fabs(g.y - other.y) < other.height / 2.f + 60.f;
    if (!open) return {x, g.y, o.position.z};
  }
  return {g.x + miss, g.y + g.height, o.position.z};
}
}  // namespace

// The racing line ahead, or straight on; the marked way through after a crash when asked to seek
// it (a point just past the opening, so the dragon goes through it rather than at its rim).
Vec3 Autopilot::aimPoint(FlightSystem& flight, const CourseLayout& course, float lookahead) const {
  const Vec3 p = flight.object().transform().position();
  if (options_.seekMarkedGap)
    if (const GapMarker* gap = flight.object().get<GapMarker>(); gap && gap->marking())
      return {gap->markedGap().x, gap->markedGap().y, gap->obstacleEnd() + 150.f};
  if (options_.missFirstWallBy > 0.f)
    for (const ObstacleDef& o : course.obstacles) {
      if (o.shape != ObstacleShape::Wall || o.gaps.empty()) continue;
      if (p.z < o.position.z && p.z > o.position.z - 900.f) return solidBeside(course, o, options_.missFirstWallBy);
      break;  // only the first wall
    }
  if (options_.followLine) return lineAt(course.racingLine, p.z + lookahead);
  return {p.x, p.y, p.z + lookahead};
}

// Turn and pitch toward the target with the tilt; keep the wings level with the virtual axes.
void Autopilot::steer(FlightSystem& flight, const Vec3& target) {
  handOver(platform::stickToward(flight.object().transform(), feelOf(flight), target));
}

// Lays a stick on the player's controls: the device tilt and the two virtual axes.
void Autopilot::handOver(const platform::Stick& stick) {
  if (ew::Input* input = ew::Input::of(engine_)) input->setAcceleration(platform::tiltAcceleration(stick));
  if (auto* touch = platform::TouchControls::of(engine_)) {
    touch->setAxis("Horizontal", stick.roll);
    touch->setAxis("Vertical", stick.mirrorRoll);
  }
}

// Speed-up held all the way; a stored boost is fired away from the slow-motion zones.
void Autopilot::manageSpeed(FlightSystem& flight, const CourseLayout& course) {
  setSpeedUp(options_.speedUp);
  if (!options_.boost || flight.Boost || !flight.live() || prefInt(engine_, prefkey::boost) < 1) return;
  // The first boost waits for the fireball launched into the starting pack to arm and strike.
  if (boostsThisRace_ == 0 && engine_.time().time - lastFire_ < kBoostHold) return;
  const float z = flight.object().transform().position().z;
  const float reach = 7000.f;  // about what a boost covers
  if (course.finish.center.z - z < reach) return;
  for (const CourseBox& zone : course.camZones)
    if (zone.center.z + zone.size.z / 2 > z && zone.center.z - zone.size.z / 2 < z + reach) return;
  if (ew::Button* boost = findIn<ew::Button>(engine_, kBoostButton); boost && boost->interactable) {
    boost->click();
    ++boostsFired_;
    ++boostsThisRace_;
  }
}

void Autopilot::setSpeedUp(bool held) {
  ew::HoldButton* button = findIn<ew::HoldButton>(engine_, kSpeedUpButton);
  if (!button) return;
  if (held && !button->held()) button->press();
  if (!held && button->held()) button->release();
  speedHeld_ = held;
}

}  // namespace emberwing

namespace emberwing {

// A fireball is worth it when an opponent that a hit would slow (fast enough, not burning from
// the last hit, still racing) is within reach. Never during a boost: the dragon would overtake
// its own fireball.
void Autopilot::fireAtOpponents(FlightSystem& flight) {
  if (!options_.fire || flight.Boost || !flight.live()) return;
  const double now = engine_.time().time;
  if (now - lastFire_ < kFireInterval) return;
  const ew::Transform& t = flight.object().transform();
  if (t.forward().y > kSteepClimb) return;
  const Vec3 p = t.position();
  bool worth = false;
  engine_.forEach<oppoenemy>([&](const oppoenemy& o) {
    const platform::PathMover* m = o.mover.get();
    if (!m || o.onetimed || m->speed < oppoenemy::kSlowFrom || m->arrived()) return;
    worth |= glm::length(o.object().transform().position() - p) < kFireReach;
  });
  if (!worth) return;
  ew::Button* fire = findIn<ew::Button>(engine_, kFireButton);
  if (!fire || !fire->interactable) return;
  fire->press();  // a tap: the press launches, the release lets the button go
  fire->release();
  lastFire_ = now;
  ++fireballsFired_;
}

}  // namespace emberwing
