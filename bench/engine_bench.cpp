// Engine core costs: the per-frame pass over many components, tag lookups and typed lookups.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

struct Spinner : ew::Component {
  float angle = 0.f;
  void update() override { angle += time().deltaTime; }
};

// One frame of 10,000 objects, each with a trivial per-frame component. Reported per component.
void BM_FrameWithTrivialComponents(benchmark::State& state) {
  const int n = int(state.range(0));
  ew::Engine engine;
  for (int i = 0; i < n; ++i) engine.create("spinner").add<Spinner>();
  engine.runFrame();
  for (auto _ : state) engine.runFrame();
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_component"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_FrameWithTrivialComponents)->Arg(1000)->Arg(10000)->Arg(100000);

// One tagged object among many untagged ones: the lookup must not walk the scene.
void BM_FindWithTag(benchmark::State& state) {
  const int n = int(state.range(0));
  ew::Engine engine;
  for (int i = 0; i < n; ++i) engine.create("rock").setTag("Hurdles");
  engine.create("player").setTag("Bullet");
  for (auto _ : state) benchmark::DoNotOptimize(engine.findWithTag("Bullet"));
}
BENCHMARK(BM_FindWithTag)->Arg(1000)->Arg(100000);

struct Rare : ew::Component {};

// The first component of a rare type among many objects of other types: a registry lookup, not a scan.
// The scan it replaced visited every component (about 1 ms at 100,000).
void BM_FindFirstOfType(benchmark::State& state) {
  const int n = int(state.range(0));
  ew::Engine engine;
  for (int i = 0; i < n; ++i) engine.create("spinner").add<Spinner>();
  engine.create("rare").add<Rare>();
  for (auto _ : state) benchmark::DoNotOptimize(engine.findFirst<Rare>());
}
BENCHMARK(BM_FindFirstOfType)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
