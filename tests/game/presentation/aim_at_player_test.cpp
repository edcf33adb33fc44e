// A launcher's drawn mouth tracks the player's dragon within range, and leaves the launcher (where
// its fireballs start) as it was.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "presentation/AimAtPlayer.h"
#include "state/Names.h"

namespace emberwing {
namespace {

using ew::Vec3;

// Moves a dragon to three spots around a launcher, runs three seconds of fixed-step frames at
// each, and compares where the launcher's child points. The cases share the same objects and run
// in order, so each starts from the aim the previous one left.
TEST(AimAtPlayer, TurnsTowardTheDragonInRangeAndNotTheObjectBelowIt) {
  ew::Engine engine{std::make_unique<ew::FixedClock>(1.0 / 60.0)};
  engine.openEmptyScene();
  ew::SceneObject& launcher = engine.create("Launcher");
  launcher.transform().setPosition({0.f, 100.f, 0.f});
  ew::SceneObject& mouth = launcher.addChild("Aim");
  auto& aim = mouth.add<AimAtPlayer>();
  aim.range = 1000.f;
  ew::SceneObject& dragon = engine.create("Dragon");
  dragon.setTag(tag::Bullet);
  struct Case {
    Vec3 at;
    bool tracks;
  };
  // The first two spots are 300 and about 361 units from the launcher, inside the range of 1000;
  // the last is 5000 away.
  for (const Case c : {Case{{300.f, 100.f, 0.f}, true}, Case{{0.f, 400.f, -200.f}, true}, Case{{0.f, 100.f, 5000.f}, false}}) {
    const Vec3 before = mouth.transform().rotation() * ew::kForward;
    dragon.transform().setPosition(c.at);
    engine.runFrames(180);
    const Vec3 forward = mouth.transform().rotation() * ew::kForward;
    if (c.tracks) {
      // A dot product above 0.999 allows an error of about 2.6 degrees.
      EXPECT_GT(glm::dot(forward, glm::normalize(c.at - launcher.transform().position())), 0.999f) << c.at.x << "," << c.at.y << "," << c.at.z;
    } else {
      EXPECT_GT(glm::dot(forward, before), 0.9999f) << "out of range it holds still";
    }
    EXPECT_GT(glm::dot(launcher.transform().rotation() * ew::kForward, ew::kForward), 0.9999f) << "the launcher itself never turns";
  }
}

}  // namespace
}  // namespace emberwing
