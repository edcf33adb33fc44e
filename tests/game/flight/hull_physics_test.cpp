/*
 * Flies the dragon through a real physics world, so the hull's reactions come from actual collider
 * contacts and not from injected calls. Each test places one tagged box on the straight course
 * along z and runs frames until the shared game state, the time scale or the position shows the
 * effect. Waiting on conditions, with a frame limit, keeps the tests independent of the exact
 * frame in which the contact happens.
 */
#include "game/fresh_state.h"
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "flight/FlightSystem.h"
#include "flight/GameBehaviour.h"
#include "flight/PlayerController.h"
#include "platform/kit/PlayerManager.h"
#include "state/GameState.h"

using namespace emberwing;

namespace {

// A flying dragon in a real physics world, heading +z from the origin at 100 units up.
struct PhysicsCourse {
  emberwing::test::FreshState fresh;  // first: fresh values before the scene is built
  ew::PrefStore store;
  ew::Engine engine{std::make_unique<ew::FixedClock>(0.02)};
  ew::PhysicsWorld physics{engine};
  ew::SceneObject& dragon = engine.create("dragon");
  ew::RigidBody& body = dragon.add<ew::RigidBody>();
  FlightSystem& flight = dragon.add<FlightSystem>();
  PlayerController& player = dragon.add<PlayerController>();
  platform::PlayerManager& manager = dragon.add<platform::PlayerManager>();
  GameBehaviour& hull = dragon.add<GameBehaviour>();

  PhysicsCourse() {
    engine.setPrefs(&store);
    dragon.add<ew::SphereCollider>().radius = 1.f;
    dragon.transform().setPosition({0.f, 100.f, 0.f});
    // Starts the components, after which the input holds the scene frozen behind its panel; Adjust
    // lets time run again so that the dragon can fly.
    engine.runFrame();
    player.Adjust();
  }

  // A box across the course at `z`, `depth` units long.
  ew::SceneObject& wall(const char* tagName, float z, float depth, bool trigger) {
    auto& o = engine.create(tagName);
    o.setTag(tagName);
    // Moves the centre half a depth further, so that `z` is the near face: a wall at 60 with depth
    // 40 fills 60 to 100.
    o.transform().setPosition({0.f, 100.f, z + depth * 0.5f});
    auto& box = o.add<ew::BoxCollider>();
    box.size = {200.f, 200.f, depth};
    box.isTrigger = trigger;
    return o;
  }
  // Runs frames until `done` holds (at most `limit`); true when it did.
  template <class Pred>
  bool runUntil(Pred done, int limit = 300) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      engine.runFrame();
    }
    // Checks once more, so a condition met in the last allowed frame still counts.
    return done();
  }
};

}  // namespace

TEST(HullPhysics, FlyingIntoASolidObstacleCostsSixOnceAndHangsTheDragon) {
  PhysicsCourse c;
  c.wall("Hurdles", 60.f, 40.f, false);
  ASSERT_TRUE(c.runUntil([&] { return gameState.GameBehaviour.playerhealth < 100; }));
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 94);
  EXPECT_TRUE(c.body.isKinematic);
  EXPECT_FALSE(c.flight.enabled());
  const ew::Vec3 hanging = c.dragon.transform().position();
  // The bound is 10 and not 15 above the start, to allow for height lost before the contact.
  EXPECT_GT(hanging.y, 110.f);  // lifted 15
  c.engine.runFrames(100);       // slow motion: it hangs where it is, no second contact
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 94);
  EXPECT_LT(glm::length(c.dragon.transform().position() - hanging), 1e-3);
  // The default limit may be too short here: at scale 0.15 the 0.5 s of game time before the
  // throw-back takes about 167 frames. The jump of 300 happens at once, so 250 separates before
  // from after.
  ASSERT_TRUE(c.runUntil([&] { return c.dragon.transform().position().z < hanging.z - 250.f; }, 1000));
  EXPECT_NEAR(c.dragon.transform().position().z, hanging.z - 300.f, 1e-2);
  ASSERT_TRUE(c.runUntil([&] { return c.flight.enabled(); }));
  EXPECT_TRUE(c.body.useGravity);
  EXPECT_FALSE(c.body.isKinematic);
  EXPECT_EQ(c.engine.time().timeScale, 1.f);
}

TEST(HullPhysics, FlyingThroughTheFinishCompletesTheLevel) {
  PhysicsCourse c;
  ew::LogCapture log;
  c.wall("Lcom", 60.f, 40.f, true);
  ASSERT_TRUE(c.runUntil([&] { return gameState.GameBehaviour.Lcom; }));
  EXPECT_EQ(log.count("LevelComplete"), 1u);
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 100);
  EXPECT_TRUE(c.flight.enabled());
}

TEST(HullPhysics, CamZoneSlowsTheFlightWhileInsideOnly) {
  PhysicsCourse c;
  c.wall("Cam", 60.f, 30.f, true);
  ASSERT_TRUE(c.runUntil([&] { return c.engine.time().timeScale == 0.5f; }));
  // The zone fills 60 to 90. Both bounds leave 5 units of slack around its far face for the
  // sphere's radius and the distance covered per frame.
  EXPECT_LT(c.dragon.transform().position().z, 95.f);
  ASSERT_TRUE(c.runUntil([&] { return c.engine.time().timeScale == 1.f; }));
  EXPECT_GT(c.dragon.transform().position().z, 85.f);
}
