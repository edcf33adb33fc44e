// The cost of a headless frame against the number of turrets and fireball launchers in a course
// (the loader takes up to 1,024 of each), all within range of the player's dragon and firing, with
// their shots and fireballs in the air. Spread: on a ring around the dragon. Stacked: all on one
// spot, so that their volleys fly as one crowd (a course may do that: the loader only asks that
// each stands inside the bounds). A cost that grows faster than the count shows here first.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "course/CourseLayout.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "scenes/gameplay/RaceHazards.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace {

using namespace emberwing;

struct HazardCourse {
  ew::Engine engine{std::make_unique<ew::FixedClock>(1.0 / 60.0)};
  ew::PhysicsWorld physics{engine};

  HazardCourse(int turrets, int launchers, bool stacked) {
    resetGameState();
    ew::SceneObject& player = engine.create("Player");
    player.setTag(tag::Bullet);
    auto& body = player.add<ew::RigidBody>();
    body.isKinematic = true;
    body.useGravity = false;
    player.add<ew::SphereCollider>().radius = 8.f;
    CourseLayout course;
    // On rings around the player, well within a turret's range; launchers a little further out.
    auto ring = [stacked](int i, int n, float radius) {
      if (stacked) return ew::Vec3(radius * 0.5f, 400.f, radius * 0.5f);
      const float a = 6.2831853f * float(i) / float(std::max(n, 1));
      return ew::Vec3(radius * std::cos(a), 200.f + float(i % 16) * 40.f, radius * std::sin(a));
    };
    for (int i = 0; i < turrets; ++i) course.turrets.push_back({ring(i, turrets, 3000.f)});
    for (int i = 0; i < launchers; ++i) course.launchers.push_back({ring(i, launchers, 3500.f)});
    buildRaceHazards(engine.create("Layout"), course);
    // Past the first volleys: shots live two seconds, launchers fire every four.
    for (int i = 0; i < 60 * 6; ++i) engine.runFrame();
  }
};

void frameCost(benchmark::State& state, int turrets, int launchers) {
  HazardCourse c(turrets, launchers, state.range(1) != 0);
  for (auto _ : state) c.engine.runFrame();
}

void BM_TurretFrame(benchmark::State& state) { frameCost(state, int(state.range(0)), 0); }
BENCHMARK(BM_TurretFrame)->ArgsProduct({{64, 256, 1024}, {0, 1}})->ArgNames({"turrets", "stacked"})->Unit(benchmark::kMillisecond);

void BM_LauncherFrame(benchmark::State& state) { frameCost(state, 0, int(state.range(0))); }
BENCHMARK(BM_LauncherFrame)->ArgsProduct({{64, 256, 1024}, {0, 1}})->ArgNames({"launchers", "stacked"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
