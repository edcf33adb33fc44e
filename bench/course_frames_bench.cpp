// Frame times of a real race: the game as it runs (every system, the autopilot at the controls) on
// one course, offscreen, each frame timed to its finish. Game time steps a fixed 1/60 s a frame so
// the same stretch of course is flown whatever the machine. Prints the median, 95th and 99th
// percentile and the frames per second they mean, and the processor time the whole process (game
// and the rasteriser's threads) spends per frame, which other work on a shared machine disturbs
// less than the wall clock. --log writes every frame's time, one a line.
//   course_frames_bench [--level N] [--frames F] [--size WxH] [--log FILE] [--screenshot out.png]
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSystems.h"
#include "app/LevelPick.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"
#include "scenes/SceneList.h"

namespace {

using Clock = std::chrono::steady_clock;

double processorMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace emberwing;
  Options o;
  o.autopilot = true;
  o.level = 1;
  o.ads.enabled = false;
  int frames = 900;
  std::string logPath, shot;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--level" && i + 1 < argc) o.level = std::max(1, std::atoi(argv[++i]));
    else if (a == "--frames" && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else if (a == "--log" && i + 1 < argc) logPath = argv[++i];
    else if (a == "--screenshot" && i + 1 < argc) shot = argv[++i];
    else if (a == "--size" && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) == 2 && o.width > 0 && o.height > 0) continue;
    else {
      std::fprintf(stderr, "usage: course_frames_bench [--level N] [--frames F] [--size WxH] [--log FILE] [--screenshot out.png]\n");
      return 2;
    }
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  auto window = ew::Window::open("Emberwing course bench", o.width, o.height, &error);
  if (!window) {
    std::fprintf(stderr, "course_frames_bench: %s\n%s\n", error.c_str(), ew::Window::headlessHelp());
    return 1;
  }
  const std::filesystem::path prefsPath = std::filesystem::temp_directory_path() / "emberwing-course-bench-prefs.json";
  std::filesystem::remove(prefsPath);
  ew::PrefStore prefs(prefsPath);
  int exitCode = 0;
  {
    ew::Engine engine(std::make_unique<ew::FixedClock>(1.0 / 60.0));
    engine.setPrefs(&prefs);
    if (!installSystems(engine, o, window.get(), error, exitCode)) {
      std::fprintf(stderr, "course_frames_bench: %s\n", error.c_str());
      return exitCode ? exitCode : 1;
    }
    registerScenes(engine);
    applyLevelPick(engine, o);
    engine.openScene(engine.buildIndexOf(o.scene.empty() ? "GamePlay" : o.scene));

    std::vector<double> ms;
    ms.reserve(size_t(frames));
    // The first frames build the scene and upload meshes: timed, logged, left out of the figures.
    const int warm = std::min(frames - 1, 30);
    double cpuStart = 0.0;
    for (int f = 0; f < frames; ++f) {
      if (f == warm) cpuStart = processorMs();
      const auto t0 = Clock::now();
      engine.runFrame();
      glFinish();  // the software rasteriser draws on threads: count the finished frame
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    const std::vector<double> steady(ms.begin() + warm, ms.end());
    const double cpuPerFrame = (processorMs() - cpuStart) / double(std::max<size_t>(steady.size(), 1));
    const double p50 = percentile(steady, 0.5), p95 = percentile(steady, 0.95), p99 = percentile(steady, 0.99);
    const ew::Renderer::Stats s = engine.system<ew::Renderer>() ? engine.system<ew::Renderer>()->stats() : ew::Renderer::Stats{};
    std::printf("GL renderer: %s, %dx%d, level %d, %zu frames timed\n", window->glRenderer().c_str(), window->width(), window->height(),
                *o.level, steady.size());
    std::printf("frame time ms: median %.2f, p95 %.2f, p99 %.2f, worst %.2f\n", p50, p95, p99, percentile(steady, 1.0));
    std::printf("processor time per frame, all threads: %.2f ms\n", cpuPerFrame);
    std::printf("frames/s at p95: %.1f (median %.1f)\n", 1000.0 / std::max(p95, 1e-6), 1000.0 / std::max(p50, 1e-6));
    std::printf("last frame: draw calls %d, objects drawn %d, culled %d, triangles %d, particles %d\n", s.drawCalls, s.instances, s.culled,
                s.triangles, s.particles);
    if (!logPath.empty()) {
      if (FILE* f = std::fopen(logPath.c_str(), "w")) {
        for (double t : ms) std::fprintf(f, "%.3f\n", t);
        std::fclose(f);
      }
    }
    if (!shot.empty() && engine.system<ew::Renderer>()) engine.system<ew::Renderer>()->writeScreenshot(shot);
  }
  std::filesystem::remove(prefsPath);
  return 0;
}
