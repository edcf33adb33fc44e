// Opponents and the player's dragon reacting to fireballs, and the finish's watch for opponents,
// in small scenes with real trigger contacts.
#include <gtest/gtest.h>

#include "race/CompleteLevel.h"
#include "race/oppoplayer.h"
#include "race_fixture.h"

namespace emberwing {
namespace {

using test::RaceScene;

// Reads the speed from the path mover, which the object must have, as the result of get() is used
// unchecked.
float speedOf(const ew::SceneObject& o) { return o.get<platform::PathMover>()->speed; }

// A hit takes 150 and gives 50 back 20 s later, each on its own clock: 400 to 250 to 100, then 150
// when the first hit's time is up and 200 after the second's.
TEST(OpponentHit, TwoHitsFiveSecondsApartSlowTwiceAndEachGivesFiftyBackTwentySecondsLater) {
  RaceScene s;
  ew::SceneObject& o = s.opponent("o", {0.f, 100.f, 0.f}, 400.f);
  s.engine.runFrame();
  s.fireballOn(o);
  EXPECT_FLOAT_EQ(speedOf(o), 250.f);
  EXPECT_TRUE(o.findChild("Burning")->activeSelf());
  const double first = s.now();
  s.runUntilTime(first + 5.0);
  s.fireballOn(o);
  EXPECT_FLOAT_EQ(speedOf(o), 100.f);
  const double second = s.now();
  // Checked 0.1 s before and after the 20 s mark, which pins the moment down and leaves room for
  // the frame that fireballOn() itself runs.
  s.runUntilTime(first + 19.9);
  EXPECT_FLOAT_EQ(speedOf(o), 100.f);
  s.runUntilTime(first + 20.1);
  EXPECT_FLOAT_EQ(speedOf(o), 150.f);
  s.runUntilTime(second + 19.9);
  EXPECT_FLOAT_EQ(speedOf(o), 150.f);
  s.runUntilTime(second + 20.1);
  EXPECT_FLOAT_EQ(speedOf(o), 200.f);
  // The fire has to be out once both hits have run their course.
  EXPECT_FALSE(o.findChild("Burning")->activeSelf());
}

struct SingleHit {
  const char* what;
  float before, after, twentySecondsLater;
};
// Found by GoogleTest through the argument's namespace; a failure then prints the case's name
// instead of its raw bytes.
void PrintTo(const SingleHit& c, std::ostream* os) { *os << c.what; }

class OpponentSingleHit : public ::testing::TestWithParam<SingleHit> {};

TEST_P(OpponentSingleHit, SlowsOnlyFromTwoHundredAndAlwaysGivesFiftyBack) {
  const SingleHit& c = GetParam();
  RaceScene s;
  ew::SceneObject& o = s.opponent("o", {0.f, 100.f, 0.f}, c.before);
  s.engine.runFrame();
  s.fireballOn(o);
  EXPECT_FLOAT_EQ(speedOf(o), c.after);
  s.runSeconds(20.1);
  EXPECT_FLOAT_EQ(speedOf(o), c.twentySecondsLater);
}

// At exactly 200 the hit still counts: 200 - 150 = 50, then 100. At 150 nothing is taken, which
// keeps the speed from going below zero, yet the 50 still comes, so a slow opponent ends up faster
// than before.
INSTANTIATE_TEST_SUITE_P(Table, OpponentSingleHit,
                         ::testing::Values(SingleHit{"fast", 400.f, 250.f, 300.f}, SingleHit{"exactly200", 200.f, 50.f, 100.f},
                                           SingleHit{"slow", 150.f, 150.f, 200.f}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.what); });

TEST(OpponentHit, ASecondFireballWithinThreeSecondsChangesNothingOneAfterCounts) {
  RaceScene s;
  ew::SceneObject& o = s.opponent("o", {0.f, 100.f, 0.f}, 600.f);
  s.engine.runFrame();
  s.fireballOn(o);
  const double first = s.now();
  ASSERT_FLOAT_EQ(speedOf(o), 450.f);
  s.runUntilTime(first + 2.0);
  s.fireballOn(o);
  EXPECT_FLOAT_EQ(speedOf(o), 450.f);
  s.runUntilTime(first + 21.0);  // only the first hit's 50 comes back
  EXPECT_FLOAT_EQ(speedOf(o), 500.f);

  s.fireballOn(o);  // long after: a new hit
  EXPECT_FLOAT_EQ(speedOf(o), 350.f);
  s.runSeconds(3.1);
  s.fireballOn(o);  // just over 3 s later: counts again
  // Also shows that the ignored fireball gives nothing back later. Its 50 would have been due
  // about 22 s after the first hit, past the check at 21 s but before this one, and the speed
  // would be 250.
  EXPECT_FLOAT_EQ(speedOf(o), 200.f);
}

TEST(OpponentHit, OtherTagsDoNothing) {
  RaceScene s;
  ew::SceneObject& o = s.opponent("o", {0.f, 100.f, 0.f}, 400.f);
  ew::SceneObject& probe = s.engine.create("probe");
  probe.setTag(tag::Hurdles);
  RaceScene::addTrigger(probe, 4.f);
  // Same size and place as a fireball from fireballOn(), so the tag is the only difference.
  probe.transform().setPosition(o.transform().position());
  s.runSeconds(0.5);
  EXPECT_FLOAT_EQ(speedOf(o), 400.f);
}

TEST(PlayerHit, TwoFireballsWithinOneSecondCostTwoHealthALaterOneTwoMore) {
  RaceScene s;
  ew::SceneObject& player = s.engine.create("player");
  auto& body = player.add<ew::RigidBody>();
  // Kinematic and without gravity, so the player stays in place while game time runs.
  body.isKinematic = true;
  body.useGravity = false;
  player.addChild("HitBox").add<ew::SphereCollider>().radius = 2.f;  // the solid part, as on the dragon
  ew::SceneObject& fx = player.addChild("Burning");
  fx.setActive(false);
  // The reaction sits on the parent with the body while the collider is on the child, so the
  // contact has to reach the parent.
  auto& hit = player.add<oppoplayer>();
  hit.explosionfire = ew::ref(fx);
  s.engine.runFrame();

  s.fireballOn(player);
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 98);
  EXPECT_TRUE(fx.activeSelf());
  s.runSeconds(0.5);
  s.fireballOn(player);
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 98);
  // Now about 1.1 s after the first hit but only 0.6 s after the ignored one. The next fireball
  // counts, so the second is measured from the last hit that cost health.
  s.runSeconds(0.6);
  EXPECT_FALSE(fx.activeSelf());
  s.fireballOn(player);
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 96);
}

TEST(Finish, EveryOpponentArrivingRaisesLfailAgainOthersNever) {
  RaceScene s;
  ew::SceneObject& finish = s.engine.create("finish");
  finish.setTag(tag::Lcom);
  finish.transform().setPosition({0.f, 100.f, 600.f});
  auto& box = finish.add<ew::BoxCollider>();
  box.isTrigger = true;
  box.size = {1000.f, 1000.f, 50.f};
  finish.add<CompleteLevel>();

  // At 600, 400 and 300 units a second they reach the finish at z 600 after about 1, 1.5 and 2 s.
  // Lfail is a single flag, so two arrivals in one frame would count as one.
  s.opponent("a", {-100.f, 100.f, 0.f}, 600.f, tag::dragon1);
  s.opponent("b", {0.f, 100.f, 0.f}, 400.f, tag::dragon2);
  s.opponent("c", {100.f, 100.f, 0.f}, 300.f, tag::dragon3);
  // A path mover that is not an opponent, and an opponent-tagged object without one.
  ew::SceneObject& stranger = s.opponent("stranger", {200.f, 100.f, 0.f}, 500.f);
  stranger.setTag("Untagged");
  ew::SceneObject& walker = s.engine.create("walker");
  walker.setTag(tag::oppo);
  RaceScene::addTrigger(walker, 6.f);

  int arrivals = 0;
  for (int frame = 0; frame < 60 * 4; ++frame) {
    // Having no path mover, it is moved by hand, 5 units a frame or 300 a second, through the
    // finish and beyond.
    walker.transform().setPosition({300.f, 100.f, 5.f * float(frame)});
    s.engine.runFrame();
    if (gameState.GameBehaviour.Lfail) {
      ++arrivals;
      gameState.GameBehaviour.Lfail = false;  // handled, as the level controller does
    }
  }
  EXPECT_EQ(arrivals, 3);
}

TEST(Finish, OpponentsArrivingAfterThePlayersDragonNoLongerFailTheLevel) {
  RaceScene s;
  ew::SceneObject& finish = s.engine.create("finish");
  finish.transform().setPosition({0.f, 100.f, 600.f});
  auto& box = finish.add<ew::BoxCollider>();
  box.isTrigger = true;
  box.size = {1000.f, 1000.f, 50.f};
  finish.add<CompleteLevel>();
  ew::SceneObject& player = s.engine.create("player");
  RaceScene::addTrigger(player, 2.f);
  // addTrigger() makes a trigger, but the dragon's part that meets the finish is solid.
  player.get<ew::SphereCollider>()->isTrigger = false;
  player.setTag(tag::Bullet);  // the dragon's solid part
  // Already inside the finish box, which is 50 deep around z 600, so the player is in well before
  // the opponent, which needs about 1 s to get there.
  player.transform().setPosition({0.f, 100.f, 590.f});
  s.opponent("late", {0.f, 100.f, 0.f}, 600.f);
  s.runSeconds(2.0);
  // Checked first, because without the player's finish the missing Lfail would prove nothing about
  // the order.
  EXPECT_TRUE(finish.get<CompleteLevel>()->playerFinished());
  EXPECT_FALSE(gameState.GameBehaviour.Lfail);
}

}  // namespace
}  // namespace emberwing
