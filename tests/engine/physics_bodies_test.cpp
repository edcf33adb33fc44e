/*
 * These tests build small physics scenes, run the engine for some frames and then read back
 * transforms, body and collider counts or the event journal. Frames are not physics steps: 60
 * frames hold 50 steps of 0.02 s, so a change made by code shows up only after enough frames for a
 * step to run. Journal entries name the object that hears the event first, as in Ball:begin:Wall,
 * so object names within a scene must differ. The last test replays one scene twice and compares
 * the results exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestKit.h"
#include "engine/log/Log.h"

using namespace ew;
using namespace ew::test;

namespace {

TEST(PhysicsBodies, VelocityMovesTheTransformWhenGravityIsOff) {
  PhysicsScene s;
  SceneObject& o = s.object("Ball", Vec3(0.f));
  RigidBody& rb = addBody(o);
  o.add<SphereCollider>();
  rb.setVelocity(Vec3(2.f, 0.f, 0.f));
  s.engine.runFrames(60);  // 50 steps = 1 s
  // One step moves the ball 2 * 0.02 = 0.04, so the 0.05 tolerance forgives one step more or less.
  EXPECT_NEAR(o.transform().position().x, 2.f, 0.05f);
  EXPECT_NEAR(o.transform().position().y, 0.f, 1e-4f);
  EXPECT_NEAR(rb.velocity().x, 2.f, 1e-3f);
}

TEST(PhysicsBodies, GravityPullsADynamicBodyAndNotAKinematicOne) {
  PhysicsScene s;
  s.physics.setGravity(Vec3(0.f, -10.f, 0.f));
  SceneObject& falling = s.object("Falling", Vec3(0.f));
  // The second argument makes a body kinematic and the third turns its gravity on. Both bodies ask
  // for gravity, so only the kinematic flag can hold one of them up.
  addBody(falling, false, true).freezeRotation = true;
  falling.add<SphereCollider>();
  SceneObject& held = s.object("Held", Vec3(5.f, 0.f, 0.f));
  addBody(held, true, true);
  held.add<SphereCollider>();
  s.engine.runFrames(60);
  // Raising the speed by 0.2 and then moving, 50 times over, gives 10 * 0.0004 * 1275 = 5.1 rather
  // than 5; the 0.3 leaves room for such step error.
  EXPECT_NEAR(falling.transform().position().y, -5.f, 0.3f);  // half g t^2 over 1 s
  EXPECT_FLOAT_EQ(held.transform().position().y, 0.f);
}

TEST(PhysicsBodies, DynamicBodyIsStoppedByAStaticBox) {
  PhysicsScene s;
  SceneObject& wall = s.object("Wall", Vec3(5.f, 0.f, 0.f));
  addBox(wall, Vec3(1.f, 10.f, 10.f));
  SceneObject& ball = s.object("Ball", Vec3(0.f));
  RigidBody& rb = addBody(ball);
  ball.add<SphereCollider>();
  rb.setVelocity(Vec3(10.f, 0.f, 0.f));
  // Two seconds at 10 units/s would carry a free ball to x = 20, so stopping short comes from the
  // wall.
  s.engine.runFrames(120);
  EXPECT_LT(ball.transform().position().x, 4.f + 0.05f);  // the wall's face at 4.5, minus the radius
  EXPECT_GT(ball.transform().position().x, 3.5f);
  EXPECT_EQ(s.events("Ball:begin:Wall"), 1);
  EXPECT_EQ(s.events("Wall:begin:Ball"), 1);
}

TEST(PhysicsBodies, CodeWrittenPoseAndVelocityAreSyncedBeforeTheStep) {
  PhysicsScene s;
  SceneObject& o = s.object("Dragon", Vec3(0.f));
  RigidBody& rb = addBody(o);
  addBox(o, Vec3(1.f, 0.5f, 2.f));
  s.engine.runFrames(3);
  o.transform().setPositionAndRotation(Vec3(10.f, 0.f, 0.f), euler(0.f, 90.f, 0.f));
  rb.setVelocity(Vec3(0.f, 0.f, 1.f));
  s.engine.runFrames(2);  // one or two steps
  EXPECT_NEAR(o.transform().position().x, 10.f, 1e-4f);
  // A single step at 1 unit/s already gives z = 0.02, so the limit holds whether one or two steps
  // ran.
  EXPECT_GT(o.transform().position().z, 0.01f);
  EXPECT_NEAR(angleBetween(o.transform().rotation(), euler(0.f, 90.f, 0.f)), 0.f, 0.01f);
}

TEST(PhysicsBodies, ChildCollidersFormOneCompoundBody) {
  PhysicsScene s;
  s.physics.setGravity(Vec3(0.f, -10.f, 0.f));
  SceneObject& floor = s.object("Floor", Vec3(0.f, -1.f, 0.f));
  addBox(floor, Vec3(40.f, 1.f, 40.f));
  SceneObject& dragon = s.object("Dragon", Vec3(0.f, 3.f, 0.f));
  SceneObject& wing = dragon.addChild("Wing");
  wing.add<EventLog>(&s.journal);
  wing.transform().setLocalPosition(Vec3(2.f, 0.f, 0.f));
  SceneObject& keel = dragon.addChild("Keel");
  keel.add<EventLog>(&s.journal);
  keel.transform().setLocalPosition(Vec3(0.f, -1.f, 0.f));
  addBody(dragon, false, true).freezeRotation = true;
  addBox(wing);
  addBox(keel);
  SceneObject& ring = s.object("Ring", Vec3(2.f, 3.f, 0.f));  // around the wing only
  // The ring spans x 1.25 to 2.75 and y 2.25 to 3.75. The wing starts inside it, while the keel
  // reaches only x = 0.5 and stays clear. With the dragon at rest at y = 1 the wing's top is at
  // 1.5, below the ring, which gives the exit.
  addBox(ring, Vec3(1.5f), true);
  s.engine.runFrames(150);
  EXPECT_EQ(s.physics.bodyCount(), 1u);
  EXPECT_EQ(s.physics.colliderCount(), 4u);
  // The keel rests on the floor (top at -0.5): the dragon's origin sits 1.5 above it.
  EXPECT_NEAR(dragon.transform().position().y, 1.f, 0.05f);
  EXPECT_NEAR(wing.transform().position().y, 1.f, 0.05f);  // parts move with the body
  EXPECT_EQ(s.events("Keel:begin:Floor"), 1);
  EXPECT_EQ(s.events("Dragon:begin:Floor"), 1);
  EXPECT_EQ(s.events("Floor:begin:Keel"), 1);
  EXPECT_EQ(s.events("Wing:enter:Ring"), 1);
  EXPECT_EQ(s.events("Dragon:enter:Ring"), 1);
  EXPECT_EQ(s.events("Ring:enter:Wing"), 1);
  EXPECT_EQ(s.events("Ring:exit:Wing"), 1);  // the dragon fell out of it
  EXPECT_EQ(s.events("Wing:begin:Floor"), 0);
}

TEST(PhysicsBodies, DisabledBodyTakesItsCollidersOut) {
  PhysicsScene s;
  SceneObject& d = s.object("D", Vec3(0.f));
  RigidBody& rb = addBody(d);
  addBox(d.addChild("Part"));
  s.engine.runFrames(3);
  ASSERT_EQ(s.physics.colliderCount(), 1u);
  rb.setEnabled(false);
  // Both counts are read with no frame in between: disabling the body takes its child's collider
  // out at once.
  EXPECT_EQ(s.physics.colliderCount(), 0u);
  EXPECT_EQ(s.physics.bodyCount(), 0u);
  rb.setEnabled(true);
  s.engine.runFrames(3);
  EXPECT_EQ(s.physics.colliderCount(), 1u);
  EXPECT_EQ(s.physics.bodyCount(), 1u);
}

TEST(PhysicsBodies, CollidersOfADestroyedBodyBecomeStatic) {
  PhysicsScene s;
  SceneObject& zone = s.object("Zone", Vec3(0.f, 10.f, 0.f));
  addBox(zone, Vec3(2.f), true);
  SceneObject& d = s.object("D", Vec3(0.f));
  RigidBody& rb = addBody(d, true);
  addBox(d);
  s.engine.runFrames(3);
  s.engine.destroy(rb);
  s.engine.runFrames(3);
  EXPECT_EQ(s.physics.bodyCount(), 0u);
  EXPECT_EQ(s.physics.colliderCount(), 2u);
  d.transform().setPosition(Vec3(0.f, 10.f, 0.f));  // now a collider moved by code
  s.engine.runFrames(3);
  // Two static colliders do not pair, so this enter shows that the box left without a body is
  // treated as moved once code moves it.
  EXPECT_EQ(s.events("D:enter:Zone"), 1);
}

TEST(PhysicsBodies, ScaleAndCenterShapeTheCollider) {
  PhysicsScene s;
  SceneObject& post = s.object("Post", Vec3(0.f));
  post.transform().setLocalScale(Vec3(1.f, 4.f, 1.f));
  // The scale applies to the centre as well as the size: 0.5 * 4 = 2, with a half height of 2. An
  // unscaled centre would end the box at y = 2.5, below the probe's underside at 3.4.
  addBox(post).center = Vec3(0.f, 0.5f, 0.f);  // spans y 0..4 in world
  SceneObject& probe = s.object("Probe", Vec3(0.f, 3.5f, 0.f));
  addBody(probe, true);
  addBox(probe, Vec3(0.2f), true);
  s.engine.runFrames(3);
  EXPECT_EQ(s.events("Probe:enter:Post"), 1);
  probe.transform().setPosition(Vec3(0.f, 4.3f, 0.f));
  s.engine.runFrames(3);
  EXPECT_EQ(s.events("Probe:exit:Post"), 1);
}

TEST(PhysicsBodies, CapsuleAndMeshCollidersCollide) {
  PhysicsScene s;
  s.physics.setGravity(Vec3(0.f, -10.f, 0.f));
  SceneObject& ground = s.object("Ground", Vec3(0.f));
  auto& mesh = ground.add<MeshCollider>();
  mesh.vertices = {{-10.f, 0.f, -10.f}, {10.f, 0.f, -10.f}, {10.f, 0.f, 10.f}, {-10.f, 0.f, 10.f}};
  // In both triangles the cross product of the two edges from the first corner points to +y, the
  // side the pill falls from.
  mesh.indices = {0, 2, 1, 0, 3, 2};
  SceneObject& pill = s.object("Pill", Vec3(0.f, 3.f, 0.f));
  addBody(pill, false, true).freezeRotation = true;
  auto& cap = pill.add<CapsuleCollider>();
  cap.direction = 2;  // lying along z: rests at its radius
  s.engine.runFrames(150);
  EXPECT_NEAR(pill.transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(s.events("Pill:begin:Ground"), 1);
}

TEST(PhysicsBodies, BadShapesAreLeftOutWithAMessage) {
  LogCapture logs;
  PhysicsScene s;
  SceneObject& o = s.object("Bad", Vec3(0.f));
  o.add<SphereCollider>().radius = -1.f;
  auto& mesh = o.add<MeshCollider>();
  mesh.vertices = {{0.f, 0.f, 0.f}};
  // Besides pointing past the single vertex, four indices do not divide into whole triangles.
  mesh.indices = {0, 5, 7, 1};
  s.engine.runFrames(3);
  EXPECT_EQ(s.physics.colliderCount(), 0u);
  EXPECT_TRUE(logs.contains("Sphere collider left out"));
  EXPECT_TRUE(logs.contains("Mesh collider left out"));
}

// Two runs of the same scene: bodies fall and tumble onto boxes and into each other.
std::vector<Vec3> runPile() {
  PhysicsScene s;
  s.physics.setGravity(Vec3(0.f, -9.81f, 0.f));
  SceneObject& floor = s.object("Floor", Vec3(0.f, -1.f, 0.f));
  addBox(floor, Vec3(30.f, 1.f, 30.f));
  SceneObject& ramp = s.object("Ramp", Vec3(0.f, 0.f, 0.f));
  ramp.transform().setRotation(euler(0.f, 0.f, 20.f));
  addBox(ramp, Vec3(6.f, 0.5f, 6.f));
  std::vector<SceneObject*> bodies;
  for (int i = 0; i < 8; ++i) {
    SceneObject& b = s.object("B" + std::to_string(i), Vec3(0.3f * float(i % 3), 2.f + 1.1f * float(i), 0.2f * float(i % 2)));
    addBody(b, false, true).mass = 1.f + float(i);
    if (i % 2) addBox(b, Vec3(0.8f)); else b.add<CapsuleCollider>().height = 1.5f;
    bodies.push_back(&b);
  }
  s.engine.runFrames(240);
  std::vector<Vec3> out;
  // Positions are copied while the scene is alive; its objects, and so these pointers, do not
  // outlast this function.
  for (SceneObject* b : bodies) out.push_back(b->transform().position());
  return out;
}

TEST(PhysicsBodies, TwoIdenticalRunsGiveIdenticalPositions) {
  const std::vector<Vec3> first = runPile();
  const std::vector<Vec3> second = runPile();
  ASSERT_EQ(first.size(), second.size());
  bool moved = false;
  for (size_t i = 0; i < first.size(); ++i) {
    // Equality is exact, with no tolerance: handling bodies or contacts in another order can
    // change the last bits, and later collisions enlarge such a difference.
    EXPECT_EQ(first[i].x, second[i].x) << i;
    EXPECT_EQ(first[i].y, second[i].y) << i;
    EXPECT_EQ(first[i].z, second[i].z) << i;
    moved |= std::abs(first[i].x) > 0.5f;  // the pile really tumbled
  }
  EXPECT_TRUE(moved);
}

}  // namespace
