// Course loading against course size: the loader's checks must grow with the file, not with its
// square. Courses of N obstacles, every eighth a wall of 8 gaps, up to the loader's bound of 4096.
#include <benchmark/benchmark.h>

#include <string>

#include "course/CourseGeometry.h"
#include "course/CourseLayout.h"

namespace {

std::string courseOf(int obstacles) {
  std::string list;
  int gaps = 0;
  for (int i = 0; i < obstacles; ++i) {
    const std::string z = std::to_string(100 + i);
    list += i ? "," : "";
    if (i % 8 == 7 && gaps + 8 <= 1024) {
      std::string g;
      for (int k = 0; k < 8; ++k) g += (k ? "," : "") + std::string(R"({"x": )") + std::to_string(-400 + k * 100) + R"(, "y": 200, "width": 50, "height": 50})";
      list += R"({"shape": "wall", "z": )" + z + R"(, "thickness": 0.5, "height": 800, "gaps": [)" + g + "]}";
      gaps += 8;
    } else {
      list += R"({"shape": "pillar", "x": )" + std::to_string(-400 + (i % 9) * 100) + R"(, "z": )" + z + R"(, "radius": 0.2, "height": 600})";
    }
  }
  return R"({"name": "bench", "bounds": {"xMin": -500, "xMax": 500, "floor": 0, "top": 800},
    "starts": [{"position": [0, 200, 0]}], "obstacles": [)" + list + R"(],
    "finish": {"position": [0, 400, 9000], "size": [1000, 800, 100]},
    "racingLine": [[0, 200, 0], [0, 200, 9000]]})";
}

void BM_ParseCourse(benchmark::State& state) {
  const std::string text = courseOf(int(state.range(0)));
  if (!emberwing::parseCourse(text, "bench.json")) {
    state.SkipWithError(emberwing::parseCourse(text, "bench.json").error.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(emberwing::parseCourse(text, "bench.json"));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_ParseCourse)->RangeMultiplier(4)->Range(64, 4096)->Complexity()->Unit(benchmark::kMicrosecond);

// The colliders of a wall grow with the square of its gaps: the bound of 32 keeps one wall small.
void BM_CutWallWithGaps(benchmark::State& state) {
  const int n = int(state.range(0));
  emberwing::ObstacleDef wall;
  wall.shape = emberwing::ObstacleShape::Wall;
  wall.thickness = 10.f;
  wall.height = 800.f;
  for (int k = 0; k < n; ++k) wall.gaps.push_back({-490.f + float(k) * (980.f / float(n)), 100.f + float(k % 8) * 80.f, 980.f / float(n) / 2, 40.f});
  const emberwing::CourseBounds bounds{-500.f, 500.f, 0.f, 800.f};
  for (auto _ : state) benchmark::DoNotOptimize(emberwing::solidsOf(wall, bounds, 0));
  state.counters["boxes"] = double(emberwing::solidsOf(wall, bounds, 0).size());
}
BENCHMARK(BM_CutWallWithGaps)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
