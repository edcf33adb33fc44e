/*
 * Runs small physics scenes frame by frame and checks which contact and trigger events each object
 * hears, how often and in what order. Objects write what they hear to a shared journal as
 * "listener:event:other", and the tests count one such entry or compare the whole list. A table
 * covers pairs of dynamic, kinematic, static and code-moved colliders; later tests destroy, switch
 * off, disable or unload things in the middle of an overlap. Events come from running the
 * simulation, so a change is followed by some frames or steps before its events are read.
 */
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"

using namespace ew;
using namespace ew::test;

namespace {

// Static and Moved are both colliders without a body; they differ in that the test writes the
// position of a Moved one after the simulation has started.
enum class Kind { Dynamic, Kinematic, Static, Moved };

struct PairCase {
  Kind a;
  bool aTrigger;
  Kind b;
  bool bTrigger;
  const char* expected;  // the event each side hears once, or "" for none
};

std::string kindName(Kind k) {
  switch (k) {
    case Kind::Dynamic: return "dynamic";
    case Kind::Kinematic: return "kinematic";
    case Kind::Static: return "static";
    case Kind::Moved: return "moved";
  }
  // Leaving out a default case lets the compiler warn when a new Kind has no name; this return
  // serves values outside the enum.
  return "";
}

// The result becomes part of the test's name, which has to be unique and made of letters, digits
// and underscores: a dynamic trigger against a static solid gives "dynamicTrigger_staticSolid".
std::string caseName(const PairCase& c) {
  return kindName(c.a) + (c.aTrigger ? "Trigger" : "Solid") + "_" + kindName(c.b) + (c.bTrigger ? "Trigger" : "Solid");
}

void PrintTo(const PairCase& c, std::ostream* os) { *os << caseName(c); }

SceneObject& make(PhysicsScene& s, const std::string& name, Kind k, bool trigger, Vec3 pos) {
  // A moved-by-code collider starts elsewhere; code puts it in place after the first steps.
  SceneObject& o = s.object(name, k == Kind::Moved ? pos + Vec3(0.f, 50.f, 0.f) : pos);
  if (k == Kind::Dynamic || k == Kind::Kinematic) addBody(o, k == Kind::Kinematic);
  addBox(o, Vec3(1.f), trigger);
  return o;
}

class PairTable : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairTable, EachSideHearsTheExpectedEventOnce) {
  const PairCase& c = GetParam();
  PhysicsScene s;
  SceneObject& a = make(s, "A", c.a, c.aTrigger, Vec3(0.f));
  SceneObject& b = make(s, "B", c.b, c.bTrigger, Vec3(0.6f, 0.f, 0.f));
  // These frames let a Moved collider enter the world at its far-off place first, so that the
  // write below counts as a move and not as where it started.
  s.engine.runFrames(3);
  if (c.a == Kind::Moved) a.transform().setPosition(Vec3(0.f));
  if (c.b == Kind::Moved) b.transform().setPosition(Vec3(0.6f, 0.f, 0.f));
  s.engine.runFrames(30);
  const std::string e = c.expected;
  if (e.empty()) {
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty journal.
    EXPECT_TRUE(s.journal.empty()) << s.journal.front();
    return;
  }
  EXPECT_EQ(s.events("A:" + e + ":B"), 1);
  EXPECT_EQ(s.events("B:" + e + ":A"), 1);
  EXPECT_EQ(s.journal.size(), 2u);  // nothing else: no exit while still overlapping, no repeat
}

constexpr Kind D = Kind::Dynamic, K = Kind::Kinematic, S = Kind::Static, M = Kind::Moved;

// Two solids report "begin", while a trigger on either side turns the event into "enter". A
// kinematic against a static collider shows the difference: nothing when both are solid, "enter"
// when one is a trigger.
INSTANTIATE_TEST_SUITE_P(Physics, PairTable,
    ::testing::Values(
        // two solids: a contact needs a dynamic body
        PairCase{D, false, D, false, "begin"}, PairCase{D, false, K, false, "begin"},
        PairCase{D, false, S, false, "begin"}, PairCase{D, false, M, false, "begin"},
        PairCase{K, false, K, false, ""}, PairCase{K, false, S, false, ""}, PairCase{K, false, M, false, ""},
        PairCase{S, false, S, false, ""}, PairCase{S, false, M, false, ""}, PairCase{M, false, M, false, ""},
        // a trigger pairs with anything but two static colliders
        PairCase{D, true, S, false, "enter"}, PairCase{S, true, D, false, "enter"},
        PairCase{K, true, S, false, "enter"}, PairCase{S, true, K, false, "enter"},
        PairCase{M, true, S, false, "enter"}, PairCase{S, true, M, false, "enter"},
        PairCase{M, true, M, true, "enter"}, PairCase{D, true, K, true, "enter"},
        PairCase{S, true, S, true, ""}, PairCase{S, true, S, false, ""}),
    [](const auto& caseInfo) { return caseName(caseInfo.param); });

TEST(PhysicsEvents, TriggerMovedByCodeThroughAStaticBoxEntersAndExitsOnce) {
  PhysicsScene s;
  s.object("Wall", Vec3(0.f)).add<BoxCollider>();
  SceneObject& probe = s.object("Probe", Vec3(-3.f, 0.f, 0.f));
  addBox(probe, Vec3(0.5f), true);
  // Small steps make sure the probe is seen inside the wall and cannot jump across it between two
  // checks.
  probe.add<Slider>(Vec3(0.05f, 0.f, 0.f));
  s.engine.runFrames(100);  // 5 units: through the wall and out
  // -3 + 100 × 0.05 = 2, so passing 1 proves the slide really happened before the exit events are
  // judged.
  ASSERT_GT(probe.transform().position().x, 1.f);
  // The wall has the lower id: it hears each event first.
  EXPECT_EQ(s.journal, (std::vector<std::string>{"Wall:enter:Probe", "Probe:enter:Wall", "Wall:exit:Probe", "Probe:exit:Wall"}));
}

namespace {
// Contact hooks declared every way a class may: kept private, inherited from a base.
class PrivateListener : public Component {
 public:
  explicit PrivateListener(std::vector<std::string>* j) : j_(j) {}

 private:
  // Being private does not hide the override from the engine: a virtual call checks access on the
  // type it is made through, not on the class that overrides.
  void onTriggerEnter(SceneObject& other) override { j_->push_back("private:enter:" + other.name()); }
  std::vector<std::string>* j_;
};
class ExitListenerBase : public Component {
 public:
  explicit ExitListenerBase(std::vector<std::string>* j) : j_(j) {}
  void onTriggerExit(SceneObject& other) override { j_->push_back("inherited:exit:" + other.name()); }

 private:
  std::vector<std::string>* j_;
};
// Declares no hook of its own, so it hears exits only if overrides inherited from a base are
// noticed too.
class ExitListener : public ExitListenerBase {
 public:
  using ExitListenerBase::ExitListenerBase;
};
}  // namespace

TEST(PhysicsEvents, EveryOverriddenContactHookIsCalledHoweverItIsDeclared) {
  PhysicsScene s;
  std::vector<std::string> heard;
  SceneObject& wall = s.object("Wall", Vec3(0.f));
  wall.add<BoxCollider>();
  wall.add<PrivateListener>(&heard);
  wall.add<ExitListener>(&heard);
  SceneObject& probe = s.object("Probe", Vec3(-3.f, 0.f, 0.f));
  addBox(probe, Vec3(0.5f), true);
  probe.add<Slider>(Vec3(0.05f, 0.f, 0.f));
  s.engine.runFrames(100);
  EXPECT_EQ(heard, (std::vector<std::string>{"private:enter:Probe", "inherited:exit:Probe"}));
  // hears tells, per hook, whether the component's class overrides it, itself or through a base:
  // the inherited exit hook counts, the enter hook that nobody in that chain overrides does not.
  EXPECT_FALSE(wall.get<BoxCollider>()->hears(Component::kTriggerEnterHook));
  EXPECT_TRUE(wall.get<ExitListener>()->hears(Component::kTriggerExitHook));
  EXPECT_FALSE(wall.get<ExitListener>()->hears(Component::kTriggerEnterHook));
}

TEST(PhysicsEvents, ColliderCarriedByAMovingParentCountsAsMovedByCode) {
  PhysicsScene s;
  s.object("Wall", Vec3(0.f)).add<BoxCollider>();
  SceneObject& cart = s.object("Cart", Vec3(-3.f, 0.f, 0.f));
  SceneObject& probe = cart.addChild("Probe");
  // A child made with addChild gets its journal log by hand here, unlike objects made through the
  // scene helper.
  probe.add<EventLog>(&s.journal);
  addBox(probe, Vec3(0.5f), true);
  s.engine.runFrames(3);
  // Six moves of 0.5 bring the cart from -3 to 0, so the probe ends inside the wall and no exit is
  // due. Its own local position never changes, so the move has to be noticed through the parent.
  for (int i = 0; i < 6; ++i) {
    cart.transform().translate(Vec3(0.5f, 0.f, 0.f));  // only the parent is written
    s.engine.runFrames(2);
  }
  EXPECT_EQ(s.events("Probe:enter:Wall"), 1);
  EXPECT_EQ(s.events("Wall:enter:Probe"), 1);
}

// Destroys whatever it touches.
class Crusher : public Component {
 public:
  // Destroys in the middle of event dispatch, so events still waiting for the destroyed object
  // have to be dropped and not delivered.
  void onTriggerEnter(SceneObject& other) override { engine().destroy(other); }
  void onCollisionBegin(SceneObject& other) override { engine().destroy(other); }
};

TEST(PhysicsEvents, HandlerDestroyingTheOtherSideStopsItsEvents) {
  PhysicsScene s;
  SceneObject& a = s.object("A", Vec3(0.f));
  addBody(a);
  addBox(a);
  a.add<Crusher>();
  SceneObject& b = s.object("B", Vec3(0.3f, 0.f, 0.f));
  addBody(b);
  addBox(b);
  SceneObject& zone = s.object("Zone", Vec3(0.1f, 0.f, 0.f));
  addBox(zone, Vec3(2.f), true);
  s.engine.runFrames(10);
  // Pairs go by object id: A hears B first and crushes it (B hears nothing, nor its zone enter), then
  // A hears the zone and crushes it (the zone hears nothing).
  EXPECT_EQ(s.events("A:enter:Zone"), 1);
  EXPECT_EQ(s.events("A:begin:B"), 1);
  EXPECT_EQ(s.journal.size(), 2u) << ::testing::PrintToString(s.journal);
  // Only A's collider is left, and no pair may go on naming an object that has been destroyed.
  EXPECT_EQ(s.physics.colliderCount(), 1u);
  EXPECT_EQ(s.physics.trackedPairCount(), 0u);
}

TEST(PhysicsEvents, DeactivationMidOverlapSendsNoExitAndReentersOnReturn) {
  PhysicsScene s;
  SceneObject& zone = s.object("Zone", Vec3(0.f));
  addBox(zone, Vec3(4.f), true);
  SceneObject& d = s.object("Dragon", Vec3(0.f));
  SceneObject& wing = d.addChild("Wing");
  wing.add<EventLog>(&s.journal);
  addBody(d);
  // The collider sits on the child and the body on its parent. The zone's event names the wing,
  // which owns the collider, while the dragon hears the event as well because it owns the body.
  addBox(wing);
  s.engine.runFrames(5);
  ASSERT_EQ(s.events("Zone:enter:Wing"), 1);
  EXPECT_EQ(s.events("Dragon:enter:Zone"), 1);  // the body's own object hears its part's events
  d.setActive(false);
  // Checked before another frame runs: switching off the parent takes the child's collider out of
  // the world at once.
  EXPECT_EQ(s.physics.colliderCount(), 1u);
  s.engine.runFrames(5);
  EXPECT_EQ(s.events("Zone:exit:Wing"), 0);
  EXPECT_EQ(s.events("Wing:exit:Zone"), 0);
  d.setActive(true);
  s.engine.runFrames(5);
  // The count covers the whole test: one enter before the dragon was switched off and one after it
  // returned.
  EXPECT_EQ(s.events("Zone:enter:Wing"), 2);
  EXPECT_EQ(s.physics.colliderCount(), 2u);
}

// Switches the other side off when it enters.
class Switcher : public Component {
 public:
  void onTriggerEnter(SceneObject& other) override { other.setActive(false); }
};

TEST(PhysicsEvents, ObjectSwitchedOffDuringDispatchHearsNothingMore) {
  PhysicsScene s;
  SceneObject& gate = s.object("Gate", Vec3(0.f));
  addBox(gate, Vec3(2.f), true);
  // The gate is created first and so hears the ball first. Its handler switches the ball off
  // before the ball's own call for this pair and before the ball and ring pair is reached,
  // although both overlaps were real.
  gate.add<Switcher>();
  SceneObject& ball = s.object("Ball", Vec3(0.f));
  addBody(ball, true);
  ball.add<SphereCollider>();
  SceneObject& ring = s.object("Ring", Vec3(0.2f, 0.f, 0.f));
  addBox(ring, Vec3(1.f), true);
  s.engine.runFrames(5);
  EXPECT_EQ(s.events("Gate:enter:Ball"), 1);
  EXPECT_EQ(s.events("Ball:enter:Gate"), 0);
  EXPECT_EQ(s.events("Ring:enter:Ball"), 0);  // later in the same dispatch
  EXPECT_EQ(s.events("Ball:enter:Ring"), 0);
  EXPECT_FALSE(ball.activeSelf());
}

TEST(PhysicsEvents, DisabledColliderLeavesTheWorldAndComesBack) {
  PhysicsScene s;
  SceneObject& zone = s.object("Zone", Vec3(0.f));
  BoxCollider& box = addBox(zone, Vec3(2.f), true);
  SceneObject& k = s.object("K", Vec3(0.f));
  addBody(k, true);
  addBox(k);
  s.engine.runFrames(5);
  box.setEnabled(false);
  EXPECT_EQ(s.physics.colliderCount(), 1u);
  s.engine.runFrames(5);
  box.setEnabled(true);
  s.engine.runFrames(5);
  EXPECT_EQ(s.events("K:enter:Zone"), 2);
  // Disabling a collider ends the overlap silently; only the enter is sent again once it is back.
  EXPECT_EQ(s.events("K:exit:Zone"), 0);
}

TEST(PhysicsEvents, DispatchOrderFollowsObjectIds) {
  PhysicsScene s;
  SceneObject& zone = s.object("Zone", Vec3(0.f));
  addBox(zone, Vec3(4.f), true);
  // The three solids are kinematic and overlap each other too, but such pairs send nothing, so
  // only the three pairs with the zone remain, two entries each.
  for (const char* n : {"P1", "P2", "P3"}) {
    SceneObject& p = s.object(n, Vec3(0.f));
    addBody(p, true);
    p.add<SphereCollider>();
  }
  s.engine.runFrames(3);
  EXPECT_EQ(s.journal, (std::vector<std::string>{"Zone:enter:P1", "P1:enter:Zone", "Zone:enter:P2", "P2:enter:Zone",
                                                 "Zone:enter:P3", "P3:enter:Zone"}));
}

TEST(PhysicsEvents, SceneUnloadRemovesEverythingOfTheScene) {
  PhysicsScene s;
  SceneObject& zone = s.object("Zone", Vec3(0.f));
  addBox(zone, Vec3(4.f), true);
  SceneObject& k = s.object("K", Vec3(0.f));
  addBody(k, true);
  addBox(k);
  s.engine.runFrames(3);
  ASSERT_EQ(s.physics.colliderCount(), 2u);
  ASSERT_EQ(s.physics.trackedPairCount(), 1u);
  s.engine.openEmptyScene("Next");
  // The counts are read before any frame runs, so unloading itself has to empty the physics world.
  // The frames at the end check that it can still be stepped afterwards.
  EXPECT_EQ(s.physics.colliderCount(), 0u);
  EXPECT_EQ(s.physics.bodyCount(), 0u);
  EXPECT_EQ(s.physics.trackedPairCount(), 0u);
  s.engine.runFrames(3);
}

// Two triggers on one object: with the first switched off, the second still notices the object
// being moved by code, and comes back to being noticed with the first on again.
TEST(PhysicsEvents, MovesAreCaughtWhicheverOfAnObjectsCollidersIsLeft) {
  PhysicsScene s;
  s.object("Wall", Vec3(0.f, 0.f, 10.f)).add<BoxCollider>();
  SceneObject& gate = s.object("Gate", Vec3(0.f));
  BoxCollider& first = addBox(gate, Vec3(0.5f), true);
  addBox(gate, Vec3(0.5f), true);
  s.steps(2);
  first.setEnabled(false);
  s.steps(1);
  gate.transform().setPosition(Vec3(0.f, 0.f, 10.f));
  s.steps(2);
  EXPECT_EQ(s.events("Gate:enter:Wall"), 1);
  first.setEnabled(true);
  s.steps(2);
  gate.transform().setPosition(Vec3(0.f, 0.f, 10.1f));  // the first one, back, is moved along
  s.steps(2);
  // Each of the gate's colliders pairs with the wall on its own: the second entered on the first
  // move, the first after it was switched on again. Both leave on the last move, hence two exits.
  EXPECT_EQ(s.events("Gate:enter:Wall"), 2);
  gate.transform().setPosition(Vec3(0.f, 0.f, 20.f));
  s.steps(2);
  EXPECT_EQ(s.events("Gate:exit:Wall"), 2);
}

}  // namespace
