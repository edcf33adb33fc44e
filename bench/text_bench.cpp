// Text costs: what the race HUD's texts cost a frame to measure and lay out, once shaped and
// cached, and the first layout of a new string (what a changing read-out like the speed pays).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/render/Font.h"

namespace {

const std::vector<std::string> kHudTexts = {"HEALTH", "POS", "1", "/ 4", "SPEED", "980", "YOU", "RIVAL 1", "RIVAL 2", "RIVAL 3",
                                            "?",      "II",  "VIEW", "BOOST \xC3\x97" "1", "BOOST", "SPEED", "FIRE", "SWAP"};

// Every text of one HUD frame measured (as widgets lay out) and laid out (as the renderer draws).
void BM_HudFrameText(benchmark::State& state) {
  const ew::Font& font = ew::Font::get();
  const ew::Rect box{0, 0, 300, 40};
  size_t quads = 0;
  for (auto _ : state) {
    for (const std::string& t : kHudTexts) {
      benchmark::DoNotOptimize(font.measure(t, 22.f));
      quads += font.layout(t, 22.f, box, ew::TextAlign::MiddleCenter).size();
    }
  }
  benchmark::DoNotOptimize(quads);
  state.SetItemsProcessed(state.iterations() * int64_t(kHudTexts.size()));
}
BENCHMARK(BM_HudFrameText);

// A string never seen before each time (a speed read-out that changes every frame).
void BM_NewStringLayout(benchmark::State& state) {
  const ew::Font& font = ew::Font::get();
  const ew::Rect box{0, 0, 300, 40};
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(font.layout("SPEED " + std::to_string(n++), 22.f, box, ew::TextAlign::MiddleLeft));
}
BENCHMARK(BM_NewStringLayout);

}  // namespace

BENCHMARK_MAIN();
