/*
 * Checks how view requests travel through the preference store: the toggle writes 0 or 1 under
 * "enemyactivez", and the hull reads it in a later frame, switches the two view objects and writes
 * 10 to mark it handled. The last test covers a separate component that activates opponents.
 */
#include <gtest/gtest.h>

#include "flight/camerabtn.h"
#include "flight/enemyactive.h"
#include "hull_fixture.h"

using namespace emberwing;
using emberwing::test::HullScene;

TEST(HullViewToggle, PressesAlternateTheViewsAndEachRequestIsMarkedHandled) {
  HullScene s;
  auto& toggle = s.engine.create("toggle").add<camerabtn>();
  s.engine.runFrame();  // toggle starts: asks for view 0; the hull carries it out next frame
  s.engine.runFrame();
  EXPECT_TRUE(s.view0.activeSelf());
  EXPECT_FALSE(s.view1.activeSelf());
  EXPECT_EQ(s.store.getInt("enemyactivez"), 10);
  struct Step {
    bool view0, view1;
  };
  for (const Step expected : {Step{false, true}, Step{true, false}, Step{false, true}}) {
    toggle.camerabtnz();
    // One frame is enough, as the request is already stored when the hull updates.
    s.engine.runFrame();
    EXPECT_EQ(s.view0.activeSelf(), expected.view0) << toggle.aa;
    EXPECT_EQ(s.view1.activeSelf(), expected.view1) << toggle.aa;
    EXPECT_EQ(s.store.getInt("enemyactivez"), 10);
  }
  EXPECT_EQ(toggle.aa, 3);
}

TEST(HullViewToggle, OtherStoredValuesLeaveBothViewsAsTheyAre) {
  HullScene s;
  s.view0.setActive(false);
  s.view1.setActive(true);
  // Neither a view number nor the handled mark, so it must stay in the store untouched.
  s.store.setInt("enemyactivez", 7);
  s.engine.runFrames(3);
  EXPECT_FALSE(s.view0.activeSelf());
  EXPECT_TRUE(s.view1.activeSelf());
  EXPECT_EQ(s.store.getInt("enemyactivez"), 7);
}

TEST(HullViewToggle, TooFewViewObjectsDoNotBreakTheFrame) {
  HullScene s;
  // Request 1 then has no object to show, yet view 0 is still hidden and the request still marked
  // as handled.
  s.hull.camerbtn = {ew::ref(s.view0)};
  s.store.setInt("enemyactivez", 1);
  s.engine.runFrame();
  EXPECT_FALSE(s.view0.activeSelf());
  EXPECT_EQ(s.store.getInt("enemyactivez"), 10);
}

TEST(HullOpponents, EnemyzActivatesTheThreeOpponents) {
  ew::Engine engine;
  auto& starter = engine.create("starter").add<enemyactive>();
  std::vector<ew::SceneObject*> opponents;
  for (int i = 0; i < 4; ++i) {
    opponents.push_back(&engine.create("oppo"));
    opponents.back()->setActive(false);
    starter.enemys.push_back(ew::ref(opponents.back()));
  }
  starter.enemyz();
  EXPECT_TRUE(opponents[0]->activeSelf());
  EXPECT_TRUE(opponents[1]->activeSelf());
  EXPECT_TRUE(opponents[2]->activeSelf());
  // Only the first three entries are activated, even when the list is longer.
  EXPECT_FALSE(opponents[3]->activeSelf());
  starter.enemys.resize(1);
  starter.enemyz();  // fewer than three: those there are, no fault
}
