/*
 * Checks how an engine changes scenes and what happens to objects on the way. Scenes are
 * registered as builder functions; a load request is only noted, and the switch comes at the end
 * of a frame, so the tests request, run a frame and then look. Components that write to a journal
 * or bump counters show what ran and what was destroyed, while Ref handles show which objects
 * survived. The last tests spawn objects from templates and check that copies share no state and
 * are configured before their creation hook runs.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace ew;
using namespace ew::test;

namespace {

// Carries a number by which tests recognise an object and tell copies apart.
struct Marker : Component {
  int value = 0;
};

// A build list of three scenes, each with one object named after it.
void addScenes(Engine& e, std::vector<std::string>* journal) {
  for (std::string name : {"Startup", "MainMenu", "GamePlay"}) {
    // The builder runs later, when the scene is opened, so it captures its own copy of name, a
    // loop variable that is gone by then. The journal is captured as a pointer and must outlive
    // the engine.
    SceneDef def{name, [name, journal](Scene& s) { s.create(name + "Root").add<Recorder>(journal, name); }, {}};
    if (name == "MainMenu") def.aliases = {"Mainmenu"};
    e.addScene(def);
  }
}

}  // namespace

TEST(Scenes, LoadByNameAliasOrIndexSwitchesAsTheFrameEnds) {
  std::vector<std::string> j;  // declared first: the engine reports to it while shutting down
  Engine engine;
  addScenes(engine, &j);
  engine.openScene(0);
  EXPECT_EQ(engine.activeScene()->name(), "Startup");
  // A leading # marks a request by index, as in "#0". Each request names a scene other than the
  // active one, otherwise the check that nothing has switched yet would fail.
  for (auto [request, expected] : std::vector<std::pair<std::string, std::string>>{{"Mainmenu", "MainMenu"}, {"GamePlay", "GamePlay"}, {"#0", "Startup"}}) {
    bool ok = request[0] == '#' ? engine.loadScene(std::stoi(request.substr(1))) : engine.loadScene(request);
    ASSERT_TRUE(ok);
    EXPECT_NE(engine.activeScene()->name(), expected) << "switched before the frame ended";
    engine.runFrame();
    EXPECT_EQ(engine.activeScene()->name(), expected);
    EXPECT_NE(engine.findByName(expected + "Root"), nullptr);
  }
  // Unknown names and indices out of range are refused at once with false.
  EXPECT_FALSE(engine.loadScene("Nowhere"));
  EXPECT_FALSE(engine.loadScene(7));
}

TEST(Scenes, LeavingASceneEndsItsComponentsWithTheirDelayedCallsAndRoutines) {
  // Its two pointers have no default and are set by the scene's builder, before start() hands out
  // the work that uses them.
  struct Busy : Component {
    int* fired;
    int* resumed;
    void start() override {
      // Half a second is 30 frames at 1/60 s. The scene is left after 4, so the call is still
      // pending then, and the 60 frames that follow would give it ample time to fire.
      invoke(&Busy::fire, 0.5f);
      startRoutine(loop());
    }
    void fire() { ++*fired; }
    Routine loop() {
      // The routine never finishes by itself, so only the end of its component can stop the
      // counter.
      for (;;) {
        co_await nextFrame();
        ++*resumed;
      }
    }
  };
  Engine engine;
  int fired = 0, resumed = 0;
  engine.addScene({"A", [&](Scene& s) {
                     auto& b = s.create("busy").add<Busy>();
                     b.fired = &fired;
                     b.resumed = &resumed;
                   }, {}});
  // A scene without a builder is allowed and starts empty.
  engine.addScene({"B", nullptr, {}});
  engine.openScene(0);
  engine.runFrames(3);
  const int resumedBefore = resumed;
  EXPECT_GT(resumedBefore, 0);
  engine.loadScene("B");
  engine.runFrame();
  engine.runFrames(60);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(resumed, resumedBefore + 1);  // the routine ran in the frame of the switch, then never again
}

TEST(Scenes, AsyncLoadKeepsTheCurrentSceneRunningAtLeastOneFrame) {
  struct Asker : Component {
    std::shared_ptr<AsyncLoad> load;
    void update() override {
      // The stored handle doubles as a flag, so the load is requested in the first update only.
      if (!load) load = engine().loadSceneAsync("GamePlay");
    }
  };
  std::vector<std::string> j;  // declared first: the engine reports to it while shutting down
  Engine engine;
  addScenes(engine, &j);
  engine.openScene(0);
  auto& asker = engine.activeScene()->create("asker").add<Asker>();
  engine.runFrame();  // asks during its update: the switch cannot happen in this frame
  ASSERT_TRUE(asker.load);
  // The asker belongs to Startup and is destroyed with it, so the test keeps its own share of the
  // handle to read after the switch.
  auto load = asker.load;
  EXPECT_EQ(engine.activeScene()->name(), "Startup");
  EXPECT_FALSE(load->done);
  // Emptied so that the counts below cover just the next frame.
  j.clear();
  engine.runFrame();  // Startup runs one more whole frame, then GamePlay replaces it
  EXPECT_EQ(count(j, "Startup:update"), 1);
  EXPECT_EQ(count(j, "Startup:gui"), 1);
  EXPECT_TRUE(load->done);
  EXPECT_EQ(engine.activeScene()->name(), "GamePlay");
  EXPECT_EQ(engine.loadSceneAsync("Nowhere"), nullptr);
}

TEST(Scenes, ObjectsKeptAcrossLoadsSurviveWithTheirChildren) {
  std::vector<std::string> j;  // declared first: the engine reports to it while shutting down
  Engine engine;
  addScenes(engine, &j);
  engine.openScene(0);
  auto& keeper = engine.create("keeper");
  keeper.setTag("Keeper");
  auto& child = keeper.addChild("child");
  child.add<Marker>().value = 7;
  engine.keepAcrossLoads(keeper);
  auto& gone = engine.create("gone");
  // A Ref turns false when its object is destroyed. The plain reference gone dangles after the
  // switch and must not be used there.
  Ref<SceneObject> goneRef = ref(gone), keeperRef = ref(keeper);
  engine.loadScene("GamePlay");
  engine.runFrame();
  EXPECT_FALSE(goneRef);
  ASSERT_TRUE(keeperRef);
  // The address is compared: the object itself is carried over, not a copy of it. Its child comes
  // along without being registered separately.
  EXPECT_EQ(engine.findWithTag("Keeper"), &keeper);
  EXPECT_EQ(keeper.findChild("child")->get<Marker>()->value, 7);
  // Startup's own root is still destroyed, and just once.
  EXPECT_EQ(count(j, "Startup:destroy"), 1);
}

TEST(Scenes, SpawnedCopiesAreIndependent) {
  Engine engine;
  // The builder runs for each spawn, so every copy gets its own components and children.
  Template t{"shot", [](SceneObject& o) {
               o.setTag("firebullet");
               o.add<Marker>().value = 1;
               o.addChild("flame").add<Marker>().value = 2;
             }};
  auto& a = engine.spawn(t, {0, 0, 10}, euler(0, 90, 0));
  // Quat takes w first, so this is the identity rotation.
  auto& b = engine.spawn(t, {5, 0, 0}, Quat(1, 0, 0, 0));
  a.get<Marker>()->value = 100;
  a.findChild("flame")->get<Marker>()->value = 200;
  a.findChild("flame")->transform().setLocalPosition({0, 1, 0});
  EXPECT_EQ(b.get<Marker>()->value, 1);
  EXPECT_EQ(b.findChild("flame")->get<Marker>()->value, 2);
  // The flame of b still sits at its parent's position, untouched by the move of a's flame.
  EXPECT_NEAR(glm::distance(b.findChild("flame")->transform().position(), Vec3(5, 0, 0)), 0.f, 1e-5f);
  EXPECT_NEAR(glm::distance(a.transform().position(), Vec3(0, 0, 10)), 0.f, 1e-5f);
  // A turn of 90 degrees about y takes forward from +z to +x.
  EXPECT_NEAR(glm::distance(a.transform().forward(), kRight), 0.f, 1e-5f);
  EXPECT_EQ(engine.findAllWithTag("firebullet").size(), 2u);
}

TEST(Scenes, ComponentsCreatedByABuilderSeeTheirConfiguration) {
  struct Configured : Component {
    int speed = 0, seenAtCreate = -1;
    // Copies speed at the moment of the call: 42 means the builder had finished, 0 that the hook
    // ran inside add(), and -1 that it never ran.
    void onCreate() override { seenAtCreate = speed; }
  };
  Engine engine;
  Template t{"thing", [](SceneObject& o) { o.add<Configured>().speed = 42; }};
  auto& o = engine.spawn(t, {}, Quat(1, 0, 0, 0));
  EXPECT_EQ(o.get<Configured>()->seenAtCreate, 42);
}
