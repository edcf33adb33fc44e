/*
 * Checks the order and number of the calls an Engine makes on its components in a frame. Most
 * tests create objects, run a number of frames of 1/60 s and then compare counters or a shared
 * journal with the calls expected for that much time. Fixed steps are 0.02 s long and follow
 * scaled time, so they do not match frames one to one. Where the journal also takes phase names
 * from phaseObserver, the place of an entry tells in which phase a hook ran.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace ew;
using namespace ew::test;

namespace {

// Has one delayed call and one routine, both writing to the journal, which must be set before the
// first frame runs.
class Invoker : public Component {
 public:
  std::vector<std::string>* journal = nullptr;
  void start() override { invoke(&Invoker::fire, 0.1f); }
  void update() override {
    // update runs in each frame, so without this flag a new routine would start every time.
    if (!scheduled) {
      scheduled = true;
      startRoutine(routine());
    }
  }
  void fire() { journal->push_back("fired"); }
  Routine routine() {
    journal->push_back("routine-begin");
    co_await nextFrame();
    journal->push_back("routine-next");
  }
  bool scheduled = false;
};

}  // namespace

TEST(FrameLoop, HooksRunInTheDocumentedOrder) {
  std::vector<std::string> j;  // declared first: the engine reports to it while shutting down
  Engine engine;
  // The brackets keep phase names apart from hook entries in the same journal.
  engine.phaseObserver = [&](const char* p) { j.push_back(std::string("[") + p + "]"); };
  engine.create("a").add<Recorder>(&j, "a");
  // Both hooks run inside add, before any frame; the journal is then cleared so that the list
  // below holds frames alone.
  EXPECT_EQ(j, (std::vector<std::string>{"a:create", "a:enable"}));
  j.clear();
  engine.runFrame();  // 1/60 s: no fixed step is due yet
  engine.runFrame();  // 2/60 s: one fixed step
  // A phase name comes before the hooks of that phase. start falls between "[posted]" and
  // "[fixed]" in the first frame and does not come back in the second.
  const std::vector<std::string> expected = {
      "[begin]", "[posted]", "a:start", "[fixed]", "[update]", "a:update", "[delayed]", "[routines]", "[late]", "a:late", "[gui]", "a:gui", "[end]",
      "[begin]", "[posted]", "[fixed]", "a:fixed", "[update]", "a:update", "[delayed]", "[routines]", "[late]", "a:late", "[gui]", "a:gui", "[end]"};
  EXPECT_EQ(j, expected);
}

TEST(FrameLoop, DelayedCallsAndRoutinesRunInTheirPhases) {
  std::vector<std::string> j;  // declared first: the engine reports to it while shutting down
  Engine engine;
  engine.phaseObserver = [&](const char* p) { j.push_back(p); };
  engine.create("a").add<Invoker>().journal = &j;
  engine.runFrames(7);  // 7/60 s > 0.1 s
  // Gives the index of the first match, or j.size() when there is none.
  auto at = [&](const std::string& s) { return std::find(j.begin(), j.end(), s) - j.begin(); };
  // The routine starts in update, runs to its first wait at once, resumes in the next frame's routine phase.
  EXPECT_LT(at("routine-begin"), at("routines"));
  // Searches from the routine's start onward, so the "routines" phase found belongs to the
  // following frame and not to the one that started it.
  const auto nextBegin = std::find(j.begin() + at("routine-begin"), j.end(), "begin");
  const auto nextRoutines = std::find(nextBegin, j.end(), "routines") - j.begin();
  EXPECT_EQ(at("routine-next"), nextRoutines + 1);
  // Has to hold before the next line, which uses the entry's index.
  ASSERT_EQ(count(j, "fired"), 1);
  EXPECT_EQ(j[size_t(at("fired")) - 1], "delayed");  // inside the delayed-call phase
}

TEST(FrameLoop, FixedStepsFollowScaledTime) {
  struct Case {
    float scale;
    int frames;
    int expectedSteps;
  };
  // 60 frames of 1/60 s = 1 s of real time; fixed step 0.02 s.
  for (const Case c : {Case{1.f, 60, 50}, Case{0.f, 60, 0}, Case{1.5f, 60, 75}, Case{0.5f, 60, 25}}) {
    Engine engine;
    auto& counter = engine.create("c").add<Counter>();
    engine.setTimeScale(c.scale);
    engine.runFrames(c.frames);
    EXPECT_EQ(counter.fixeds, c.expectedSteps) << "scale " << c.scale;
    EXPECT_EQ(counter.updates, c.frames);
    EXPECT_NEAR(engine.time().time, c.scale * 1.0, 1e-4);
    EXPECT_NEAR(engine.time().unscaledTime, 1.0, 1e-6);
  }
}

TEST(FrameLoop, AStallCannotSpiral) {
  // The clock reports 5 s for a frame, which would be 250 fixed steps. The frame time is cut to
  // maxFrameTime and the steps to maxFixedStepsPerFrame.
  Engine engine(std::make_unique<FixedClock>(5.0));  // a 5 s hitch
  auto& counter = engine.create("c").add<Counter>();
  engine.runFrame();
  EXPECT_EQ(counter.fixeds, engine.limits().maxFixedStepsPerFrame);
  EXPECT_NEAR(engine.time().unscaledDeltaTime, engine.limits().maxFrameTime, 1e-6);
}

TEST(FrameLoop, FrameTimeInsideFixedStepIsTheStepLength) {
  struct Probe : Component {
    // -1 is no possible frame time, so a hook that did not run fails the checks.
    float inFixed = -1, inUpdate = -1;
    void fixedUpdate() override { inFixed = time().deltaTime; }
    void update() override { inUpdate = time().deltaTime; }
  };
  Engine engine;
  auto& p = engine.create("p").add<Probe>();
  engine.setTimeScale(2.f);
  // Three frames at scale 2 are 0.1 s of game time, enough for fixed steps to run. The scale
  // changes how many there are, not their length.
  engine.runFrames(3);
  EXPECT_FLOAT_EQ(p.inFixed, 0.02f);
  EXPECT_NEAR(p.inUpdate, 2.f / 60.f, 1e-6);
}

TEST(FrameLoop, ATimeScaleChangeDuringAFrameTakesEffectFromTheNextFrame) {
  struct Probe : Component {
    std::vector<float> updates;
    bool changed = false;
    void fixedUpdate() override {
      // The scale is changed in the first fixed step alone; later steps leave it as it is.
      if (changed) return;
      changed = true;
      engine().setTimeScale(0.25f);  // as a contact callback would
    }
    void update() override { updates.push_back(time().deltaTime); }
  };
  Engine engine;
  engine.setTimeScale(2.f);
  auto& p = engine.create("p").add<Probe>();
  engine.runFrames(2);  // the first fixed step is due in the first frame at scale 2
  ASSERT_EQ(p.updates.size(), 2u);
  // Fixed steps run before update, yet this update still gets the old scale, so one frame does not
  // mix two.
  EXPECT_NEAR(p.updates[0], 2.f / 60.f, 1e-6);  // the frame in which the scale changed
  EXPECT_NEAR(p.updates[1], 0.25f / 60.f, 1e-6);
}

TEST(FrameLoop, SwitchedOffComponentsAndInactiveObjectsGetNoSteps) {
  Engine engine;
  auto& a = engine.create("a").add<Counter>();
  auto& parent = engine.create("parent");
  auto& b = parent.addChild("b").add<Counter>();
  engine.runFrames(3);
  a.setEnabled(false);
  // Reaches the counter on the child through its parent, while the first counter is switched off
  // directly.
  parent.setActive(false);
  engine.runFrames(10);
  EXPECT_EQ(a.updates, 3);
  EXPECT_EQ(b.updates, 3);
  // Both saw the same frames before being stopped, so equal counts mean that neither got a fixed
  // step afterwards.
  EXPECT_EQ(a.fixeds, b.fixeds);
  parent.setActive(true);
  engine.runFrame();
  EXPECT_EQ(b.updates, 4);
  EXPECT_FALSE(b.object().activeSelf() == false);
}

TEST(FrameLoop, StartRunsOnceInTheFirstLiveFrame) {
  std::vector<std::string> j;  // declared first: the engine reports to it while shutting down
  Engine engine;
  auto& obj = engine.create("a");
  // Inactive before the component is added, so create runs at once while enable and start have to
  // wait.
  obj.setActive(false);
  obj.add<Recorder>(&j, "a");
  engine.runFrames(2);
  EXPECT_EQ(count(j, "a:start"), 0);
  EXPECT_EQ(count(j, "a:create"), 1);
  obj.setActive(true);
  engine.runFrames(2);
  // Off and on again between two frames: disable and enable both run, which makes two enables in
  // all, but start is not repeated.
  obj.setActive(false);
  obj.setActive(true);
  engine.runFrames(2);
  EXPECT_EQ(count(j, "a:start"), 1);
  EXPECT_EQ(count(j, "a:enable"), 2);
  EXPECT_EQ(count(j, "a:disable"), 1);
}

TEST(FrameLoop, ComponentsAddedDuringAPassStartBeforeTheirFirstStep) {
  struct Adder : Component {
    std::vector<std::string>* j;
    bool done = false;
    void update() override {
      // Without this guard a further Recorder would be added in every frame.
      if (done) return;
      done = true;
      object().add<Recorder>(j, "late-comer");
    }
  };
  std::vector<std::string> j;  // declared first: the engine reports to it while shutting down
  Engine engine;
  engine.create("a").add<Adder>().j = &j;
  engine.runFrames(3);
  ASSERT_FALSE(j.empty());
  // Takes whichever step comes first, since the late-comer may get a fixed step before its first
  // update.
  const auto firstStep = std::find_if(j.begin(), j.end(), [](auto& e) { return e == "late-comer:update" || e == "late-comer:fixed"; });
  const auto start = std::find(j.begin(), j.end(), "late-comer:start");
  EXPECT_LT(start, firstStep);
  EXPECT_EQ(j[0], "late-comer:create");
}

namespace {
// Virtual calls ignore the access of the override, so update and onGui must still be reached
// although other code cannot name them.
class PrivateStepper : public Component {
 public:
  int updates = 0, guis = 0;

 private:
  void update() override { ++updates; }  // an override the class keeps private
  void onGui() override { ++guis; }
};
class StepperBase : public Component {
 public:
  int fixeds = 0;
  void fixedUpdate() override { ++fixeds; }
};
// Declares no step itself, so a check of the class's own members alone would miss fixedUpdate.
class DerivedStepper : public StepperBase {};  // inherits its base's override
}  // namespace

TEST(FrameLoop, EveryOverriddenStepIsCalledHoweverItIsDeclared) {
  Engine engine;
  auto& p = engine.create("p").add<PrivateStepper>();
  auto& d = engine.create("d").add<DerivedStepper>();
  engine.runFrames(6);  // 0.1 s: five fixed steps
  EXPECT_EQ(p.updates, 6);
  EXPECT_EQ(p.guis, 6);
  EXPECT_EQ(d.fixeds, 5);
}

TEST(FrameLoop, ManyDestroyedObjectsLeaveLookupsAndPassesConsistent) {
  Engine engine;
  std::vector<Counter*> counters;
  for (int i = 0; i < 500; ++i) {
    auto& o = engine.create("rock");
    o.setTag("Hurdles");
    counters.push_back(&o.add<Counter>());
  }
  // Destroys four out of five and keeps the multiples of 5, which leaves 100 of 500. The other
  // pointers in the list must not be used after this.
  for (int i = 0; i < 500; ++i)
    if (i % 5) engine.destroy(counters[size_t(i)]->object());
  engine.runFrame();  // holes are swept out here
  EXPECT_EQ(engine.findAllWithTag("Hurdles").size(), 100u);
  // The first object created is among those kept, and the lookup must still return it once the
  // holes are closed.
  EXPECT_EQ(engine.findWithTag("Hurdles"), &counters[0]->object());
  engine.runFrame();
  // Steps by 5 to touch survivors alone. Two updates in two frames show that closing the holes
  // neither skipped nor repeated a component.
  for (int i = 0; i < 500; i += 5) EXPECT_EQ(counters[size_t(i)]->updates, 2);
}
