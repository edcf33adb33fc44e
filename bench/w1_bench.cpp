// Workload W1: one frame of a flying race through a course of N static boxes, with M moving trigger
// spheres, one dynamic body and four kinematic spheres, run through the whole engine (frame loop,
// components, transform sync, Bullet, trigger events).
//   w1_bench N M
// Prints "N M frames wall_seconds frames_per_second trigger_enters layout_checksum", then
// "peak_rss_mb X" and "tracked_pairs_per_step X" (pairs touching or overlapping after a step, on
// average over the measured run).
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// Under callgrind (--collect-atstart=no), only the measured frames are counted.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define EW_COLLECT_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define EW_COLLECT_TOGGLE() ((void)0)
#endif

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

constexpr float kCourseLength = 50000.f;
constexpr int kWarmupFrames = 60;
constexpr int kMeasuredFrames = 3600;

// The layout's random numbers: a 32-bit LCG; every drawn value is added to the checksum.
struct Layout {
  uint32_t s = 12345;
  double checksum = 0.0;
  float draw(float a, float b) {
    s = s * 1664525u + 1013904223u;
    const double u = double(s >> 8) / double(1u << 24);
    const double v = a + (double(b) - a) * u;
    checksum += v;
    return float(v);
  }
};

struct Counter {
  long enters = 0;
  double pairs = 0.0;  // tracked pairs summed over the steps
  long steps = 0;
};

// Adds up the pairs the physics world holds after each step (read before the next one).
class PairSampler : public ew::Component {
 public:
  PairSampler(Counter* c, ew::PhysicsWorld* w) : counter_(c), world_(w) {}
  void fixedUpdate() override {
    counter_->pairs += double(world_->trackedPairCount());
    ++counter_->steps;
  }

 private:
  Counter* counter_;
  ew::PhysicsWorld* world_;
};

// Sweeps a trigger along the course every frame and counts its enters.
class TriggerSweeper : public ew::Component {
 public:
  explicit TriggerSweeper(Counter* c) : counter_(c) {}
  void update() override {
    ew::Vec3 p = object().transform().position();
    p.z += 60.f;
    if (p.z > kCourseLength) p.z = 0.f;
    object().transform().setPosition(p);
  }
  void onTriggerEnter(ew::SceneObject&) override { ++counter_->enters; }

 private:
  Counter* counter_;
};

// Drives the dynamic body along the course every fixed step.
class CourseFlyer : public ew::Component {
 public:
  void fixedUpdate() override {
    ew::Vec3 p = object().transform().position();
    if (p.z > kCourseLength) object().transform().setPosition({p.x, p.y, 0.f});
    object().get<ew::RigidBody>()->setVelocity({0.f, 0.f, 300.f});
  }
};

// Moves a kinematic body along z every frame, set directly.
class KinematicPusher : public ew::Component {
 public:
  void update() override { object().transform().translate({0.f, 0.f, 5.f}); }
};

void buildCourse(ew::Engine& engine, int n, int m, Layout& layout, Counter& counter) {
  // Boxes hang under one root so that the scene owns a handful of roots.
  ew::SceneObject& course = engine.create("Course");
  for (int i = 0; i < n; ++i) {
    const float x = layout.draw(-2000.f, 2000.f), y = layout.draw(0.f, 4000.f), z = layout.draw(0.f, kCourseLength);
    const float hx = layout.draw(10.f, 100.f), hy = layout.draw(10.f, 100.f), hz = layout.draw(10.f, 100.f);
    ew::SceneObject& box = course.addChild("Box");
    box.transform().setPosition({x, y, z});
    box.add<ew::BoxCollider>().size = {2.f * hx, 2.f * hy, 2.f * hz};
  }
  for (int i = 0; i < m; ++i) {
    const float x = layout.draw(-2000.f, 2000.f), y = layout.draw(0.f, 4000.f), z = layout.draw(0.f, kCourseLength);
    ew::SceneObject& t = engine.create("Trigger");
    t.transform().setPosition({x, y, z});
    auto& sphere = t.add<ew::SphereCollider>();
    sphere.radius = 10.f;
    sphere.isTrigger = true;
    t.add<TriggerSweeper>(&counter);
  }
  ew::SceneObject& dragon = engine.create("Dragon");
  dragon.transform().setPosition({0.f, 2000.f, 0.f});
  dragon.add<ew::RigidBody>().mass = 30.f;
  auto& capsule = dragon.add<ew::CapsuleCollider>();
  capsule.radius = 5.f;
  capsule.height = 30.f;
  capsule.direction = 2;
  dragon.add<CourseFlyer>();
  for (float x : {-300.f, -100.f, 100.f, 300.f}) {
    ew::SceneObject& k = engine.create("Kinematic");
    k.transform().setPosition({x, 2000.f, 0.f});
    k.add<ew::RigidBody>().isKinematic = true;
    k.add<ew::SphereCollider>().radius = 5.f;
    k.add<KinematicPusher>();
  }
}

bool parseCount(const char* text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 0 || v > 10000000) return false;
  out = int(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int n = 0, m = 0;
  if (argc != 3 || !parseCount(argv[1], n) || !parseCount(argv[2], m)) {
    std::fprintf(stderr, "usage: w1_bench N M  (N static boxes, M moving triggers, whole numbers >= 0)\n");
    return 2;
  }
  auto engine = std::make_unique<ew::Engine>(std::make_unique<ew::FixedClock>(1.0 / 60.0));
  engine->setFixedDeltaTime(0.02f);
  auto physics = std::make_unique<ew::PhysicsWorld>(*engine);
  engine->openEmptyScene("W1");
  Layout layout;
  Counter counter;
  buildCourse(*engine, n, m, layout, counter);

  engine->create("Sampler").add<PairSampler>(&counter, physics.get());
  engine->runFrames(kWarmupFrames);
  counter.enters = 0;
  counter.pairs = 0.0;
  counter.steps = 0;
  const double physicsBefore = physics->stepSeconds();
  const auto start = std::chrono::steady_clock::now();
  EW_COLLECT_TOGGLE();
  engine->runFrames(kMeasuredFrames);
  EW_COLLECT_TOGGLE();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%d %d %d %.3f %.1f %ld %.6f\n", n, m, kMeasuredFrames, wall, kMeasuredFrames / wall, counter.enters, layout.checksum);
  std::printf("peak_rss_mb %.1f\n", double(usage.ru_maxrss) / 1024.0);
  std::printf("tracked_pairs_per_step %.1f\n", counter.steps ? counter.pairs / double(counter.steps) : 0.0);
  std::fflush(stdout);
  std::fprintf(stderr, "physics steps took %.3f s of the measured run\n", physics->stepSeconds() - physicsBefore);
  physics.reset();  // before the engine, as the physics world requires
  engine.reset();
  return 0;
}
