/*
 * Checks when objects, components, refs and routines come to an end, and what still runs until
 * then. Destruction has two stages: refs and lookups miss the object at once, while onDestroy and
 * the freeing wait for the end of the frame. The tests use the Recorder's journal or small local
 * components with counters, run a chosen number of frames and compare the counts. Several rely on
 * frames of 1/60 s, on objects updating in the order they were created, or on what stops at time
 * scale zero.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestComponents.h"

using namespace ew;
using namespace ew::test;

TEST(Lifetime, DestroyedObjectsAreMissingAtOnceAndFreedAtTheFrameEnd) {
  std::vector<std::string> j;  // declared first: the engine reports to it while shutting down
  Engine engine;
  auto& obj = engine.create("player");
  obj.setTag("Bullet");
  auto& rec = obj.add<Recorder>(&j, "p");
  Ref<SceneObject> r = ref(obj);
  Ref<Recorder> rc = ref(rec);
  engine.runFrame();
  engine.destroy(obj);
  EXPECT_FALSE(r);
  EXPECT_FALSE(rc);
  EXPECT_EQ(engine.findWithTag("Bullet"), nullptr);
  EXPECT_EQ(engine.findByName("player"), nullptr);
  EXPECT_EQ(count(j, "p:destroy"), 0);  // deferred
  engine.runFrame();
  EXPECT_EQ(count(j, "p:destroy"), 1);
  // The one update comes from the first frame: the second frees the object without running its
  // update.
  EXPECT_EQ(count(j, "p:update"), 1);
}

// The life token is shared only while some Ref holds it: a Ref made after all earlier ones were
// dropped, or one made after the destruction, still reads as missing; one outliving the freed
// object too.
TEST(Lifetime, RefsMadeAtAnyTimeSeeTheDestruction) {
  std::vector<std::string> j;
  Engine engine;
  auto& obj = engine.create("gate");
  auto& rec = obj.add<Recorder>(&j, "g");
  { Ref<Recorder> dropped = ref(rec); }
  Ref<SceneObject> early = ref(obj);
  Ref<SceneObject> second = ref(obj);
  EXPECT_EQ(early.get(), &obj);
  engine.destroy(obj);
  EXPECT_FALSE(early);
  EXPECT_FALSE(second);
  EXPECT_FALSE(ref(rec)) << "made after the destruction, before the memory goes";
  EXPECT_FALSE(ref(obj));
  engine.runFrame();  // frees the object
  EXPECT_FALSE(early);
  // The ref outlives the object's memory, so it must give null and not the old address.
  EXPECT_EQ(early.get(), nullptr);
  EXPECT_EQ(count(j, "g:destroy"), 1);
}

TEST(Lifetime, DestroyDuringAPassSkipsTheRestOfThePassForThatObject) {
  struct Killer : Component {
    SceneObject* victim = nullptr;
    void update() override {
      // The pointer is cleared together with the call, so a later update does not use an object
      // that is gone.
      if (victim) engine().destroy(*victim), victim = nullptr;
    }
  };
  struct Victim : Component {
    int* steps;
    void update() override { ++*steps; }
    void lateUpdate() override { ++*steps; }
  };
  Engine engine;
  int victimSteps = 0;
  // Created before the victim, so that its update comes first in the pass. The other way round,
  // the victim would have had one step already.
  auto& killer = engine.create("killer").add<Killer>();
  auto& victim = engine.create("victim").add<Victim>();
  victim.steps = &victimSteps;
  killer.victim = &victim.object();
  engine.runFrame();
  // The counter also covers lateUpdate, so zero shows that the later pass skipped the object too.
  EXPECT_EQ(victimSteps, 0);  // destroyed before its turn in the same pass
}

TEST(Lifetime, ARoutineMayDestroyItsOwnObject) {
  struct SelfDestruct : Component {
    bool* after;
    void start() override { startRoutine(run()); }
    Routine run() {
      // Puts the destruction in the frame after the one in which start() ran.
      co_await nextFrame();
      engine().destroy(object());
      *after = true;  // still safe: destruction waits for the frame's end
      co_await nextFrame();
      *after = false;  // never reached
    }
  };
  Engine engine;
  bool after = false;
  engine.create("s").add<SelfDestruct>().after = &after;
  engine.runFrames(5);
  // The routine ran on from the destruction to its next co_await, and was not resumed after it;
  // that would have set the flag back to false.
  EXPECT_TRUE(after);
  EXPECT_EQ(engine.objectCount(), 0u);
}

TEST(Lifetime, DelayedDestructionCountsGameTime) {
  Engine engine;
  Ref<SceneObject> r = ref(engine.create("shot"));
  engine.destroy(*r, 1.f);
  engine.setTimeScale(0.f);
  // Two seconds' worth of frames, but no game time passes, so none of them counts towards the
  // delay.
  engine.runFrames(120);
  EXPECT_TRUE(r);
  engine.setTimeScale(1.f);
  // 59 frames are about 0.98 s, just short of the delay. Two more make about 1.02 s, so the test
  // does not depend on how the sum rounds at exactly 60.
  engine.runFrames(59);
  EXPECT_TRUE(r);
  engine.runFrames(2);
  EXPECT_FALSE(r);
}

TEST(Lifetime, DestroyingAParentTakesItsChildrenAndOrderDoesNotMatter) {
  std::vector<std::string> j;  // declared first: the engine reports to it while shutting down
  Engine engine;
  auto& parent = engine.create("parent");
  auto& child = parent.addChild("child");
  child.add<Recorder>(&j, "child");
  engine.destroy(child);
  // The child is now due for destruction twice, by itself and through its parent, yet must get
  // onDestroy once.
  engine.destroy(parent);
  engine.runFrame();
  EXPECT_EQ(count(j, "child:destroy"), 1);
  EXPECT_EQ(engine.objectCount(), 0u);
}

TEST(Lifetime, TimeScaleZeroStopsFixedStepsAndDelayedCallsButNotRoutines) {
  struct Mixed : Component {
    int fired = 0, frames = 0, timed = 0;
    void start() override {
      // Delayed calls count game time, so even a delay of 0 does not fire while the time scale is
      // zero.
      invoke(&Mixed::fire, 0.f);
      startRoutine(countFrames());
      startRoutine(timedWait());
    }
    void fire() { ++fired; }
    Routine countFrames() {
      for (;;) {
        // A wait of 0 s still gives up the frame, even while paused. If it went on at once, this
        // loop would not return.
        co_await waitSeconds(0.f);
        ++frames;
      }
    }
    Routine timedWait() {
      co_await waitSeconds(0.5f);
      ++timed;
    }
  };
  Engine engine;
  engine.setTimeScale(0.f);
  auto& m = engine.create("m").add<Mixed>();
  auto& c = m.object().add<Counter>();
  engine.runFrames(100);
  EXPECT_EQ(c.fixeds, 0);
  EXPECT_EQ(m.fired, 0);
  EXPECT_EQ(m.timed, 0);
  EXPECT_EQ(m.frames, 99);  // resumed every frame after the one it started in
  engine.setTimeScale(1.f);
  // 31 frames are about 0.52 s, enough for the wait of 0.5 s, which had made no progress while
  // paused.
  engine.runFrames(31);
  EXPECT_EQ(m.fired, 1);
  EXPECT_EQ(m.timed, 1);
}

// waitFrames(n) resumes exactly n frames after the frame it waited in, paused or not; a routine
// that counted the same frames one nextFrame() at a time resumes with it.
TEST(Lifetime, WaitFramesResumesAfterThatManyFramesAtAnyTimeScale) {
  // Measures time in its own updates: each routine notes how many had run when it resumed. The
  // value -1 means it has not resumed yet.
  struct Waiter : Component {
    int frames = 0;
    int resumedAt = -1, countedAt = -1;
    int ran = 0;
    void start() override {
      startRoutine(wait());
      startRoutine(count());
    }
    void update() override { ++ran; }
    Routine wait() {
      co_await waitFrames(frames);
      resumedAt = ran;
    }
    Routine count() {
      // A wait of 0 frames still takes one, so the count here is at least one as well.
      for (int i = 0; i < std::max(frames, 1); ++i) co_await nextFrame();
      countedAt = ran;
    }
  };
  struct Case {
    int frames;
    float timeScale;
  };
  for (const Case c : {Case{0, 1.f}, Case{1, 1.f}, Case{2, 1.f}, Case{16, 1.f}, Case{26, 0.f}, Case{101, 0.f}}) {
    Engine engine;
    engine.setTimeScale(c.timeScale);
    auto& w = engine.create("w").add<Waiter>();
    // Set before the first frame, because start() runs then and both routines read it.
    w.frames = c.frames;
    // The extra frames let a late resume show as a wrong number instead of -1.
    engine.runFrames(std::max(c.frames, 1) + 3);
    // Routines resume after the updates of their frame. With 2 frames, the start frame's update
    // and two more make 3; with 0, which waits like 1, it is 2.
    const int expected = std::max(c.frames, 1) + 1;  // updates seen: the start frame's and n more
    EXPECT_EQ(w.resumedAt, expected) << c.frames << " frames at time scale " << c.timeScale;
    EXPECT_EQ(w.countedAt, w.resumedAt) << c.frames << " frames at time scale " << c.timeScale;
  }
}

TEST(Lifetime, SwitchingAnObjectOffEndsItsRoutines) {
  struct Looper : Component {
    int n = 0;
    void start() override { startRoutine(run()); }
    Routine run() {
      for (;;) {
        co_await nextFrame();
        ++n;
      }
    }
  };
  Engine engine;
  auto& l = engine.create("l").add<Looper>();
  engine.runFrames(3);
  const int before = l.n;
  l.object().setActive(false);
  // Switched off and on again with no frame between. The routine has ended all the same, and
  // start() does not run a second time to begin a new one.
  l.object().setActive(true);
  engine.runFrames(3);
  EXPECT_EQ(l.n, before);
}

TEST(Lifetime, TagLookupFindsOnlyActiveObjects) {
  Engine engine;
  auto& a = engine.create("a");
  auto& b = engine.create("b");
  a.setTag("oppo");
  b.setTag("oppo");
  // When several objects share a tag, the one created first is returned.
  EXPECT_EQ(engine.findWithTag("oppo"), &a);
  a.setActive(false);
  EXPECT_EQ(engine.findWithTag("oppo"), &b);
  // An object has one tag: the new one replaces the old, so the next lookup finds nothing.
  b.setTag("dragon1");
  EXPECT_EQ(engine.findWithTag("oppo"), nullptr);
  EXPECT_EQ(engine.findWithTag("dragon1"), &b);
}

TEST(Lifetime, MessagesReachEveryComponentThatHasTheOperation) {
  struct Listener : Component {
    std::vector<std::string>* j;
    std::string label;
    void onCreate() override { onMessage("OnDead", &Listener::dead); }
    // any_cast throws unless the argument holds exactly a std::string, so the senders below wrap
    // their literals in one.
    void dead(const MessageArg& killer) { j->push_back(label + ":" + std::any_cast<std::string>(killer)); }
  };
  std::vector<std::string> j;  // declared first: the engine reports to it while shutting down
  Engine engine;
  auto& root = engine.create("root");
  auto& l1 = root.add<Listener>();
  // Set after add() has already run onCreate, which works because only the handler reads these
  // fields.
  l1.j = &j, l1.label = "root";
  root.add<Counter>();  // has no handler: skipped silently
  auto& l2 = root.addChild("wing").add<Listener>();
  l2.j = &j, l2.label = "wing";
  root.sendMessage("OnDead", std::string("turret"));
  EXPECT_EQ(j, (std::vector<std::string>{"root:turret"}));
  root.broadcastMessage("OnDead", std::string("oppo"));
  // sendMessage stayed on the root, while broadcastMessage also goes down to the children, with
  // the root first.
  EXPECT_EQ(j, (std::vector<std::string>{"root:turret", "root:oppo", "wing:oppo"}));
  root.broadcastMessage("nobody-listens");
}

TEST(Lifetime, TypedLookupsOnParentsChildrenAndScenes) {
  Engine engine;
  auto& root = engine.create("root");
  auto& mid = root.addChild("mid");
  auto& leaf = mid.addChild("leaf");
  auto& m = root.add<Counter>();
  // The search climbs two levels here, from leaf over mid to root.
  EXPECT_EQ(leaf.getInParent<Counter>(), &m);
  // The search through the children starts with the object itself.
  EXPECT_EQ(root.getInChildren<Counter>(), &m);
  EXPECT_EQ(leaf.get<Counter>(), nullptr);
  EXPECT_EQ(engine.findFirst<Counter>(), &m);
  root.setActive(false);
  // The component still exists, but the scene-wide search skips inactive objects.
  EXPECT_EQ(engine.findFirst<Counter>(), nullptr);
}
