// The race's ghost: it flies the path at the race's time, is hidden while a camera's eye is near
// it, before the calibration and after its finish, and is only a picture: nothing it passes
// through is ever told of it, while a body flown the same way is.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/fresh_state.h"
#include "hud/GhostGap.h"
#include "presentation/RaceGhost.h"
#include "race/GhostPath.h"

namespace emberwing {
namespace {

// A straight run along +z at `speed` a second, from `start` before the finish, 60 frames a second.
std::shared_ptr<GhostPath> straightRun(float seconds, float speed = 600.f, float start = 6000.f) {
  auto p = std::make_shared<GhostPath>();
  for (int i = 0; i <= int(seconds * 60.f); ++i) {
    const float t = float(i) / 60.f;
    p->add({t, ew::Vec3(0.f, 100.f, speed * t), ew::Quat(1.f, 0.f, 0.f, 0.f), start - speed * t});
  }
  p->seal();
  return p;
}

// Counts what touches the object it sits on.
class Touches : public ew::Component {
 public:
  int count = 0;
  void onTriggerEnter(ew::SceneObject&) override { ++count; }
  void onCollisionBegin(ew::SceneObject&) override { ++count; }
};

struct GhostScene {
  test::FreshState fresh;
  ew::Engine engine{std::make_unique<ew::FixedClock>(1.0 / 60.0)};
  ew::PhysicsWorld physics{engine};
  double seconds = 0.0;
  RaceGhost* ghost = nullptr;
  ew::SceneObject* eye = nullptr;

  GhostScene() {
    engine.openEmptyScene("Ghost");
    eye = &engine.create("Eye");
    eye->add<ew::Camera>();
    eye->transform().setPosition({0.f, 5000.f, 0.f});  // far off
    ghost = &engine.create("RaceGhost").add<RaceGhost>();
    ghost->raceSeconds = [this] { return seconds; };
    engine.runFrame();
  }
  // Runs a frame `dt` seconds of race time later.
  void step(double dt = 1.0 / 60.0) {
    seconds += dt;
    engine.runFrame();
  }
};

TEST(RaceGhost, FliesThePathAtTheRacesTimeAsTheRecordsDragonSeeThroughAndGlowing) {
  GhostScene s;
  s.ghost->fly(straightRun(5.f), 3);
  ASSERT_NE(s.ghost->model(), nullptr);
  s.seconds = 1.0;
  s.engine.runFrame();
  ASSERT_TRUE(s.ghost->shown());
  EXPECT_NEAR(s.ghost->model()->transform().position().z, 600.f, 1e-2f);
  s.seconds = 2.5;
  s.engine.runFrame();
  EXPECT_NEAR(s.ghost->model()->transform().position().z, 1500.f, 1e-2f);
  EXPECT_EQ(s.ghost->dump()["dragon"], 3);
  std::vector<ew::MeshRenderer*> drawn;
  s.ghost->model()->getAllInChildren(drawn);
  int visible = 0;
  for (const ew::MeshRenderer* r : drawn) {
    if (!r->object().activeInHierarchy()) continue;  // the dark rims are put away
    ++visible;
    EXPECT_TRUE(r->material.transparent()) << r->object().name();
    EXPECT_GT(glm::length(r->material.emission), 0.1f) << r->object().name();
  }
  EXPECT_GE(visible, 5) << "body, neck, tail, tip and wings";
}

TEST(RaceGhost, HiddenNearACameraBeforeTheStartAndAfterItsFinish) {
  GhostScene s;
  s.ghost->fly(straightRun(5.f), 1);
  struct Case {
    const char* name;
    double seconds;
    ew::Vec3 eye;
    bool shown;
  };
  const Case cases[] = {
      {"racing, the camera far behind", 1.0, {0.f, 103.f, 600.f - 15.f}, true},
      {"racing, the camera just outside the near range", 1.0, {0.f, 100.f, 600.f - RaceGhost::kNearRange - 0.5f}, true},
      {"racing, the camera inside the near range", 1.0, {0.f, 100.f, 600.f - RaceGhost::kNearRange + 0.5f}, false},
      {"racing, the camera in it", 1.0, {0.f, 100.f, 600.f}, false},
      {"racing, the camera just beside it", 1.0, {4.f, 102.f, 603.f}, false},
      {"at the start, before calibration", 0.0, {0.f, 103.f, -15.f}, true},
      {"past its finish", 5.1, {0.f, 103.f, 3000.f}, false},
  };
  for (const Case& c : cases) {
    s.eye->transform().setPosition(c.eye);
    s.seconds = c.seconds;
    s.engine.runFrame();
    EXPECT_EQ(s.ghost->shown(), c.shown) << c.name;
  }
}

TEST(RaceGhost, NothingItFliesThroughIsEverTouchedWhileABodyFlownTheSameWayIs) {
  GhostScene s;
  auto path = straightRun(3.f);
  s.ghost->fly(path, 2);
  // A wall and a curtain across its way, and a probe with a body that flies the same way.
  ew::SceneObject& wall = s.engine.create("Wall");
  wall.transform().setPosition({0.f, 100.f, 600.f});
  wall.add<ew::BoxCollider>().size = {200.f, 200.f, 20.f};
  auto& wallTouches = wall.add<Touches>();
  ew::SceneObject& curtain = s.engine.create("Curtain");
  curtain.transform().setPosition({0.f, 100.f, 1200.f});
  auto& veil = curtain.add<ew::BoxCollider>();
  veil.size = {200.f, 200.f, 4.f};
  veil.isTrigger = true;
  auto& curtainTouches = curtain.add<Touches>();
  ew::SceneObject& probe = s.engine.create("Probe");
  auto& body = probe.add<ew::RigidBody>();
  body.isKinematic = true;
  body.useGravity = false;
  auto& sphere = probe.add<ew::SphereCollider>();
  sphere.isTrigger = true;
  sphere.radius = 2.f;

  // First the ghost alone, through both.
  probe.setActive(false);
  for (int f = 0; f < 60 * 3; ++f) s.step();
  std::vector<ew::Collider*> colliders;
  s.ghost->object().getAllInChildren(colliders);
  std::vector<ew::RigidBody*> bodies;
  s.ghost->object().getAllInChildren(bodies);
  EXPECT_TRUE(colliders.empty());
  EXPECT_TRUE(bodies.empty());
  EXPECT_EQ(wallTouches.count, 0);
  EXPECT_EQ(curtainTouches.count, 0);

  // The probe on the ghost's pose, frame by frame: the same way, and both are told of it.
  probe.setActive(true);
  s.seconds = 0.0;
  std::size_t cursor = 0;
  for (int f = 0; f < 60 * 3; ++f) {
    if (auto pose = path->poseAt(float(s.seconds), cursor)) probe.transform().setPosition(pose->position);
    s.step();
  }
  EXPECT_GT(wallTouches.count, 0) << "the probe should have met the wall: the scene cannot see contacts";
  EXPECT_GT(curtainTouches.count, 0);
}

// The gap at the player's distance: behind, the player took longer to come as near; ahead, less.
TEST(GhostGap, ThePlayersTimeLessTheGhostsAtThePlayersDistance) {
  const auto path = straightRun(10.f);  // 600 a second from 6000 short of the finish
  struct Case {
    const char* name;
    float left;
    double seconds;
    double gap;
    const char* shown;
  };
  const Case cases[] = {
      {"behind: 3000 left after 6.2 s, the ghost was there at 5 s", 3000.f, 6.2, 1.2, "GHOST +1.2s"},
      {"ahead: 3000 left after 4.2 s", 3000.f, 4.2, -0.8, "GHOST -0.8s"},
      {"level", 1200.f, 8.0, 0.0, "GHOST 0.0s"},
      {"behind at the start line", 6000.f, 0.5, 0.5, "GHOST +0.5s"},
      {"a little ahead, rounded to a tenth", 600.f, 8.96, -0.04, "GHOST 0.0s"},
  };
  for (const Case& c : cases) {
    const std::optional<double> gap = GhostGap::gapSeconds(*path, c.left, c.seconds);
    ASSERT_TRUE(gap) << c.name;
    EXPECT_NEAR(*gap, c.gap, 1e-3) << c.name;
    EXPECT_EQ(GhostGap::format(*gap), c.shown) << c.name;
  }
  EXPECT_EQ(GhostGap::format(-12.34), "GHOST -12.3s");
  EXPECT_FALSE(GhostGap::gapSeconds(*straightRun(1.f), 100.f, 3.0)) << "a ghost that never came that near gives no gap";
}

}  // namespace
}  // namespace emberwing
